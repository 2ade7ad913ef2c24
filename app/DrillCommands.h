#pragma once

#include "drill/DrillDocument.h"

#include <QObject>

struct AppSettings;
class CDrillPage;
class HistoryCommands;
class QWidget;

// "口算题卡": mental-arithmetic cards of the settings' range and kinds, printed or written
// as a PDF or an OpenDocument text; "口算练习": such questions answered on screen, each
// hand-in kept in the history. Both draw from sequences of their own, so the papers a
// pupil is dealt next are not changed by them.
class DrillCommands final : public QObject
{
public:
    DrillCommands(QWidget* window, const AppSettings& settings, HistoryCommands* history);

    // The cards' members (MakeCards, WriteCards) are defined in DrillCardCommands.cpp,
    // part of the windows module (app/WindowCommands.h), which links this one.
    void MakeCards();
    // Opens the "口算练习" page over the window; the paper on show stays as it is.
    CDrillPage* Practise();

    // The range and kinds in words, for the dialog.
    static QString Summary(int range, const DrillKindSet& kinds);

    // Writes the cards to the file in the format its suffix names (".odt", else PDF);
    // false, after a box saying why, when it fails.
    static bool WriteCards(const QString& path, const DrillCards& cards,
                           const DrillDocumentOptions& options);

private:
    void ExportCards(const DrillCards& cards, const DrillDocumentOptions& options);

    QWidget* m_window;
    const AppSettings& m_settings;
    HistoryCommands* m_history;
};
