/*
 * Opens the on-screen exercise and puts the range and question kinds into words. The settings are
 * held by reference and read at each call, so a change counts from the next exercise, and they
 * must outlive this object. A finished exercise travels by signal from the page to the history
 * commands.
 */
#include "app/DrillCommands.h"

#include "app/HistoryCommands.h"
#include "dialogs/CDrillPage.h"
#include "platform/CrtRandom.h"
#include "settings/AppSettings.h"

#include <QDateTime>

DrillCommands::DrillCommands(QWidget* window, const AppSettings& settings, HistoryCommands* history)
    : QObject(window), m_window(window), m_settings(settings), m_history(history)
{
}

CDrillPage* DrillCommands::Practise()
{
    const int range = DrillRangeOf(m_settings.drillRange);
    const DrillKindSet kinds = DrillKindsOn(m_settings.drillKinds);
    // With the timer off the page is given 0 minutes, whatever timerMinutes still holds.
    auto* page = new CDrillPage(
        range, kinds, Summary(range, kinds), m_settings.isTimer != 0 ? m_settings.timerMinutes : 0,
        static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch()), m_window);
    page->setAttribute(Qt::WA_DeleteOnClose);
    // Without history commands the exercise still opens, but its hand-in is not recorded.
    if (m_history != nullptr)
        connect(page, &CDrillPage::handedIn, m_history, &HistoryCommands::RecordDrill);
    page->open(); // over the window, which waits: one exercise at a time
    return page;
}

QString DrillCommands::Summary(int range, const DrillKindSet& kinds)
{
    QStringList names;
    for (const DrillKindRow& row : DrillKinds()) {
        // The set is indexed by the kind's enum value, not by the row's place in the table.
        if (!kinds[static_cast<std::size_t>(row.kind)])
            continue;
        // A word joiner between the characters: the wrapped line breaks between names,
        // never inside one.
        QString name;
        // The first character gets no joiner: a three-character name ABC becomes A, U+2060, B,
        // U+2060, C.
        for (const QChar c : QString::fromUtf16(row.name))
            name += (name.isEmpty() ? QString() : QStringLiteral("\u2060")) + c;
        names.push_back(name);
    }
    return QStringLiteral("%1以内，%2（在“参数设置”→“口算题型”中更改）")
        .arg(range)
        .arg(names.isEmpty() ? QStringLiteral("没有选题型") : names.join(QStringLiteral("、")));
}
