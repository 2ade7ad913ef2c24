/*
 * Holds an edit of the drill settings in its widgets alone: the constructor fills them from
 * AppSettings and keeps no reference to it. Each tick runs UpdateButtons, which decides whether
 * the OK button can be pressed, and OnConfirm gathers the widgets into one signal. Nothing here
 * stores the choice, so it is lost unless something is connected to confirmed.
 */
#include "dialogs/CDialogDrillKinds.h"

#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CDialogDrillKinds::CDialogDrillKinds(const AppSettings& settings, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("口算题型"));

    m_range = new QComboBox(this);
    for (int range : kDrillRanges)
        m_range->addItem(QStringLiteral("%1以内").arg(range), range);
    // A range written by hand that is none of the four is shown as the one cards use.
    const int range = DrillRangeOf(settings.drillRange);
    if (m_range->findData(range) < 0)
        m_range->addItem(QStringLiteral("%1以内").arg(range), range);
    m_range->setCurrentIndex(m_range->findData(range));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数的范围："), m_range);

    auto* kinds = new QGroupBox(QStringLiteral("题型"), this);
    auto* grid = new QGridLayout(kinds);
    const DrillKindSet on = DrillKindsOn(settings.drillKinds);
    for (const DrillKindRow& row : DrillKinds()) {
        // The kind's value is the index into the switches read, into m_kinds and into the array
        // reported, so all three must keep one numbering.
        const auto i = static_cast<std::size_t>(row.kind);
        auto* box =
            new QCheckBox(QStringLiteral("%1（如 %2）")
                              .arg(QString::fromUtf16(row.name), QString::fromUtf16(row.example)),
                          kinds);
        box->setChecked(on[i]);
        // Columns of seven, filled downwards: kind 8 goes to row 1 of the second column.
        grid->addWidget(box, static_cast<int>(i) % 7, static_cast<int>(i) / 7);
        m_kinds[i] = box;
        // Connected only after setChecked: UpdateButtons uses m_ok, which is still null while the
        // boxes are being made.
        connect(box, &QCheckBox::toggled, this, &CDialogDrillKinds::UpdateButtons);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogDrillKinds::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kinds);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    UpdateButtons();
}

void CDialogDrillKinds::UpdateButtons()
{
    // A card needs at least one kind to draw from.
    m_ok->setEnabled(std::any_of(m_kinds.begin(), m_kinds.end(),
                                 [](const QCheckBox* box) { return box->isChecked(); }));
}

void CDialogDrillKinds::OnConfirm()
{
    std::array<int, kDrillKindCount> switches{};
    for (std::size_t i = 0; i < switches.size(); ++i)
        switches[i] = m_kinds[i]->isChecked() ? 1 : 0;
    // The number comes from the item's data, not its label. It is sent before accept(), so a
    // directly connected slot has run before the dialog closes.
    Q_EMIT confirmed(m_range->currentData().toInt(), switches);
    accept();
}
