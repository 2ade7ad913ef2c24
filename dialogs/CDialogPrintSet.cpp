/*
 * Collects what a set of papers should hold and which of two outputs is wanted; producing the
 * output is left to the caller. Apart from m_action the widgets are the only state: setChoices
 * writes saved choices into them, choices reads them back, and the single getters give the values
 * in effect. Edits that bear on what can be printed run UpdateButtons, which works out the enabled
 * states afresh each time. Finish records the output and closes the dialog, so the caller can then
 * read action and the getters.
 */
#include "dialogs/CDialogPrintSet.h"

#include "dialogs/ClassList.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// A class list is a few kilobytes; anything far larger is not one.
constexpr qint64 kMostClassListBytes = 1024 * 1024;
} // namespace

// Builds the groups, then loads a default PrintSetChoices, whose values replace the states set
// while building. Those first states are set before the signals are connected, because
// UpdateButtons uses widgets down to m_pdf, which is among the last to be made.
CDialogPrintSet::CDialogPrintSet(const QStringList& sources, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印一套试卷"));

    auto* papers = new QGroupBox(QStringLiteral("试卷"), this);
    auto* papersLayout = new QVBoxLayout(papers);
    // Radio buttons with the same parent exclude each other, so this one and m_oneForAll must both
    // be children of papers. The three key layouts form a separate set under keys.
    m_mixed = new QRadioButton(QStringLiteral("每份不同，每种试卷的份数："), papers);
    papersLayout->addWidget(m_mixed);
    auto* form = new QFormLayout;
    form->setContentsMargins(20, 0, 0, 0);
    for (const PaperKindRow& kind : PaperKinds()) {
        auto* box = new QSpinBox(papers);
        box->setRange(0, kMostOfAKind);
        box->setSuffix(QStringLiteral(" 份"));
        form->addRow(QString::fromUtf16(kind.menuLabel), box);
        // Stored by the type's value, not by the row's place in PaperKinds, since countBox looks
        // the boxes up that way.
        m_counts[static_cast<std::size_t>(kind.type)] = box;
        connect(box, &QSpinBox::valueChanged, this, &CDialogPrintSet::UpdateButtons);
    }
    papersLayout->addLayout(form);
    // The whole class answers one paper and the teacher marks against one key.
    m_oneForAll = new QRadioButton(QStringLiteral("同一份试卷"), papers);
    m_source = new QComboBox(papers);
    m_source->addItems(sources);
    m_copies = new QSpinBox(papers);
    m_copies->setRange(1, kMostCopies);
    m_copies->setSuffix(QStringLiteral(" 份"));
    auto* same = new QHBoxLayout;
    same->addWidget(m_oneForAll);
    same->addWidget(m_source, 1);
    same->addWidget(m_copies);
    papersLayout->addLayout(same);
    m_mixed->setChecked(true);
    // toggled fires both when the button is chosen and when it is left, so m_mixed needs no
    // connection of its own.
    connect(m_oneForAll, &QRadioButton::toggled, this, &CDialogPrintSet::UpdateButtons);
    connect(m_copies, &QSpinBox::valueChanged, this, &CDialogPrintSet::UpdateButtons);

    auto* roll = new QGroupBox(QStringLiteral("班级名单（每人一份，姓名印在试卷上）"), this);
    auto* rollLayout = new QFormLayout(roll);
    m_className = new QLineEdit(roll);
    m_className->setMaxLength(40);
    rollLayout->addRow(QStringLiteral("班级"), m_className);
    m_names = new QPlainTextEdit(roll);
    m_names->setPlaceholderText(QStringLiteral("每行一个姓名；不填则不印姓名"));
    m_names->setTabChangesFocus(true);
    m_names->setFixedHeight(m_names->fontMetrics().lineSpacing() * 6);
    rollLayout->addRow(QStringLiteral("姓名"), m_names);
    auto* load = new QPushButton(QStringLiteral("从文件读入(&L)..."), roll);
    m_nameCount = new QLabel(roll);
    auto* loadRow = new QHBoxLayout;
    loadRow->addWidget(load);
    loadRow->addWidget(m_nameCount, 1);
    rollLayout->addRow(QString(), loadRow);
    connect(m_names, &QPlainTextEdit::textChanged, this, &CDialogPrintSet::UpdateButtons);
    connect(load, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("读入班级名单"), QDir::homePath(),
                                         QStringLiteral("名单 (*.txt *.csv);;所有文件 (*)"));
        if (!path.isEmpty())
            LoadClassList(path);
    });

    auto* keys = new QGroupBox(QStringLiteral("答案"), this);
    auto* keysLayout = new QVBoxLayout(keys);
    m_withKeys = new QCheckBox(QStringLiteral("附答案页"), keys);
    m_withKeys->setChecked(true);
    m_compactKeys = new QRadioButton(QStringLiteral("紧凑：每页六份的答案，放在最后"), keys);
    m_compactKeys->setChecked(true);
    m_keysAfterEach = new QRadioButton(QStringLiteral("每份一页，每份试卷之后"), keys);
    m_keysAtEnd = new QRadioButton(QStringLiteral("每份一页，全部放在最后"), keys);
    keysLayout->addWidget(m_withKeys);
    keysLayout->addWidget(m_compactKeys);
    keysLayout->addWidget(m_keysAfterEach);
    keysLayout->addWidget(m_keysAtEnd);
    // Ticked, every question of a fresh paper is explained on its key; a class set's keys
    // are for marking, so they stay short unless the teacher asks.
    m_explainKeys = new QCheckBox(QStringLiteral("答案附讲解"), keys);
    m_explainKeys->setChecked(false);
    keysLayout->addWidget(m_explainKeys);
    connect(m_withKeys, &QCheckBox::toggled, this, &CDialogPrintSet::UpdateButtons);
    // Going between the two layouts with a page each changes no enabled state; only entering or
    // leaving the compact one does, so the other two buttons are not connected.
    connect(m_compactKeys, &QRadioButton::toggled, this, &CDialogPrintSet::UpdateButtons);

    // Each paper on a sheet of its own, and no key on the back of a paper.
    m_doubleSided = new QCheckBox(QStringLiteral("双面打印"), this);

    auto* buttons = new QDialogButtonBox(this);
    // Both output buttons have the accept role, so the box's accepted signal could not tell which
    // was pressed; each button's own click passes its action instead.
    m_print = buttons->addButton(QStringLiteral("打印(&P)..."), QDialogButtonBox::AcceptRole);
    m_pdf = buttons->addButton(QStringLiteral("导出PDF(&E)..."), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(m_print, &QPushButton::clicked, this, [this] { Finish(Action::Print); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { Finish(Action::ExportPdf); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(papers);
    left->addWidget(m_doubleSided);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(roll);
    right->addWidget(keys);
    right->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setChoices(PrintSetChoices());
    m_counts.front()->setFocus();
}

// Fits saved values to the widgets: a spin box holds a value inside its range, so 70 of a kind
// becomes 50 and 0 copies becomes 1. A source row that does not exist leaves the current one
// selected, and the loop stops at the shorter of the two arrays. The names in the class list are
// not touched.
void CDialogPrintSet::setChoices(const PrintSetChoices& choices)
{
    for (std::size_t kind = 0; kind < m_counts.size() && kind < choices.counts.size(); ++kind)
        m_counts[kind]->setValue(choices.counts[kind]);
    (choices.oneForAll == 1 ? m_oneForAll : m_mixed)->setChecked(true);
    if (choices.source >= 0 && choices.source < m_source->count())
        m_source->setCurrentIndex(choices.source);
    m_copies->setValue(choices.copies);
    // Any value but 0 turns the keys on, while the other switches below need exactly 1.
    m_withKeys->setChecked(choices.withKeys != 0);
    // Compact wins when compactKeys and keysAtEnd are both 1.
    if (choices.compactKeys == 1)
        m_compactKeys->setChecked(true);
    else
        (choices.keysAtEnd == 1 ? m_keysAtEnd : m_keysAfterEach)->setChecked(true);
    m_explainKeys->setChecked(choices.explainKeys == 1);
    m_doubleSided->setChecked(choices.doubleSided == 1);
    m_className->setText(choices.className);
    // The signals set off above come only from values that changed, so the states are worked out
    // once more for the case where none did.
    UpdateButtons();
}

// Reads the raw state of the widgets, unlike the getters: with the keys off, the chosen layout and
// the explanation tick are still recorded, so setChoices can bring them back.
PrintSetChoices CDialogPrintSet::choices() const
{
    PrintSetChoices choices;
    for (std::size_t kind = 0; kind < m_counts.size() && kind < choices.counts.size(); ++kind)
        choices.counts[kind] = m_counts[kind]->value();
    choices.oneForAll = m_oneForAll->isChecked() ? 1 : 0;
    choices.source = m_source->currentIndex();
    choices.copies = m_copies->value();
    choices.withKeys = m_withKeys->isChecked() ? 1 : 0;
    choices.compactKeys = m_compactKeys->isChecked() ? 1 : 0;
    choices.keysAtEnd = m_keysAtEnd->isChecked() ? 1 : 0;
    choices.explainKeys = m_explainKeys->isChecked() ? 1 : 0;
    choices.doubleSided = m_doubleSided->isChecked() ? 1 : 0;
    choices.className = className();
    return choices;
}

int CDialogPrintSet::count(ExamType type) const
{
    return countBox(type)->value();
}

// For one paper, a class list overrides the copies box: 40 copies with 32 names gives 32.
// kMostCopies limits the box only, so 120 names gives 120. For different papers the names play no
// part in the sum.
int CDialogPrintSet::total() const
{
    if (oneForAll())
        return names().isEmpty() ? m_copies->value() : static_cast<int>(names().size());
    int sum = 0;
    for (const QSpinBox* box : m_counts)
        sum += box->value();
    return sum;
}

bool CDialogPrintSet::oneForAll() const
{
    return m_oneForAll->isChecked();
}

// -1 when the dialog was given no sources, as for any empty combo box.
int CDialogPrintSet::source() const
{
    return m_source->currentIndex();
}

bool CDialogPrintSet::withKeys() const
{
    return m_withKeys->isChecked();
}

bool CDialogPrintSet::compactKeys() const
{
    return m_withKeys->isChecked() && m_compactKeys->isChecked();
}

// A disabled box keeps its tick, so the conditions under which UpdateButtons enables it are tested
// again here; the two places must change together.
bool CDialogPrintSet::explainKeys() const
{
    return m_withKeys->isChecked() && !m_compactKeys->isChecked() && m_explainKeys->isChecked();
}

bool CDialogPrintSet::keysAtEnd() const
{
    return m_withKeys->isChecked() && m_keysAtEnd->isChecked();
}

bool CDialogPrintSet::doubleSided() const
{
    return m_doubleSided->isChecked();
}

QString CDialogPrintSet::className() const
{
    return m_className->text().trimmed();
}

QStringList CDialogPrintSet::names() const
{
    return ClassListNames(m_names->toPlainText());
}

// Replaces the whole list, but only once the file has been read in full, so a failure leaves the
// names already there. The decoded text is reduced to names and put in one to a line; the box's
// textChanged then brings the count and the buttons up to date.
bool CDialogPrintSet::LoadClassList(const QString& path)
{
    RegularFile file(path, kMostClassListBytes);
    QByteArray bytes;
    if (file.status() != RegularFile::Status::Open ||
        file.ReadAll(bytes) != RegularFile::Read::Whole) {
        AfxMessageBox(QStringLiteral("无法读取名单文件 %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    m_names->setPlainText(ClassListNames(DecodeClassList(bytes)).join(QLatin1Char('\n')));
    return true;
}

// Changes enabled states and the count label but no values, so it does not set itself off again,
// and a disabled control still has its setting when it is enabled once more.
void CDialogPrintSet::UpdateButtons()
{
    const int listed = static_cast<int>(names().size());
    // A class list longer than a set of different papers would leave pupils without one.
    const bool tooFew = !oneForAll() && listed > total();
    // With 30 names and counts of 20 and 8, the label gives 30 people against 28 papers and both
    // output buttons are disabled. With 28 names or fewer they stay enabled, since spare papers
    // are allowed.
    m_nameCount->setText(listed == 0 ? QString()
                         : tooFew
                             ? QStringLiteral("共 %1 人，多于试卷的 %2 份").arg(listed).arg(total())
                             : QStringLiteral("共 %1 人").arg(listed));
    // Nothing to print: nothing to press.
    const bool printable = total() > 0 && !tooFew;
    m_print->setEnabled(printable);
    m_pdf->setEnabled(printable);
    for (QSpinBox* box : m_counts)
        box->setEnabled(!oneForAll());
    m_source->setEnabled(oneForAll());
    // Copies of one paper: one per name on the list, when there is one.
    m_copies->setEnabled(oneForAll() && listed == 0);
    m_compactKeys->setEnabled(m_withKeys->isChecked());
    m_keysAfterEach->setEnabled(m_withKeys->isChecked());
    m_keysAtEnd->setEnabled(m_withKeys->isChecked());
    m_explainKeys->setEnabled(m_withKeys->isChecked() && !m_compactKeys->isChecked());
}

// The one place that changes m_action, so a new dialog that is cancelled still reports None. It is
// set before accept() so that whatever runs on closing already sees it.
void CDialogPrintSet::Finish(Action action)
{
    m_action = action;
    accept();
}
