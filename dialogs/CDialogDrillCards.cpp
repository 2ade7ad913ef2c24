/*
 * Asks how many drill cards to make, how many questions each holds, the title and whether answers
 * follow, then closes with the choice to print or to save. The caller reads the choices back
 * through the getters, which take them straight from the widgets, so the dialog must still exist
 * then. The static helpers serve a save dialog: they offer the PDF and ODT filters, recognise the
 * one picked and fit the file name to it.
 */
#include "dialogs/CDialogDrillCards.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kDefaultTitle = QStringLiteral("口算题卡");
const QString kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
const QString kOdtFilter = QStringLiteral("OpenDocument 文本 (*.odt)");
} // namespace

CDialogDrillCards::CDialogDrillCards(const QString& summary, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("口算题卡"));

    m_cards = new QSpinBox(this);
    m_cards->setRange(1, kMostCards);
    m_cards->setValue(7); // a week
    m_cards->setSuffix(QStringLiteral(" 张"));
    m_questions = new QComboBox(this);
    for (int n : {50, 100})
        m_questions->addItem(QStringLiteral("%1 题").arg(n), n);
    // Index 1 is the second entry, so 100 questions are preselected.
    m_questions->setCurrentIndex(1);
    m_title = new QLineEdit(kDefaultTitle, this);
    m_title->setMaxLength(40);
    m_answers = new QCheckBox(QStringLiteral("附答案（放在最后几页）"), this);
    m_answers->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("题卡张数："), m_cards);
    form->addRow(QStringLiteral("每张题数："), m_questions);
    form->addRow(QStringLiteral("标题："), m_title);
    form->addRow(QString(), m_answers);
    auto* kinds = new QLabel(summary, this);
    kinds->setWordWrap(true);
    kinds->setMaximumWidth(360);
    form->addRow(QStringLiteral("题型："), kinds);

    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(QStringLiteral("打印(&P)..."), QDialogButtonBox::AcceptRole);
    m_export =
        buttons->addButton(QStringLiteral("保存为文件(&E)..."), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Both buttons carry AcceptRole, so the box's accepted signal could not tell them apart; each
    // button's own click does.
    connect(m_print, &QPushButton::clicked, this, [this] { Finish(Action::Print); });
    connect(m_export, &QPushButton::clicked, this, [this] { Finish(Action::Export); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_cards->setFocus();
}

int CDialogDrillCards::cards() const
{
    return m_cards->value();
}

int CDialogDrillCards::questions() const
{
    return m_questions->currentData().toInt();
}

QString CDialogDrillCards::title() const
{
    // A title of nothing but spaces counts as empty and gives the default.
    const QString title = m_title->text().trimmed();
    return title.isEmpty() ? kDefaultTitle : title;
}

bool CDialogDrillCards::withAnswers() const
{
    return m_answers->isChecked();
}

void CDialogDrillCards::Finish(Action action)
{
    // Set before accept(), which emits the signals that may make a caller read the action.
    m_action = action;
    accept();
}

QString CDialogDrillCards::Filters()
{
    return kPdfFilter + QStringLiteral(";;") + kOdtFilter;
}

bool CDialogDrillCards::IsOdtFilter(const QString& filter)
{
    // Matches the whole filter text, so it must stay the same string that Filters() offers.
    return filter == kOdtFilter;
}

QString CDialogDrillCards::FileForFilter(const QString& path, bool odt)
{
    const QString wanted = odt ? QStringLiteral("odt") : QStringLiteral("pdf");
    // Only the part after the last dot: "cards.pdf" becomes "cards.odt" for ODT, while "cards.PDF"
    // stays as it is for PDF.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(wanted, Qt::CaseInsensitive) == 0)
        return path;
    // The name offered ends in the other format's suffix until the user changes it.
    if (suffix.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QStringLiteral("odt"), Qt::CaseInsensitive) == 0)
        return path.left(path.size() - suffix.size()) + wanted;
    // Another suffix is kept as part of the name: "week.1" becomes "week.1.pdf".
    return path + QLatin1Char('.') + wanted;
}
