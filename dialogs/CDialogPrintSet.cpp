#include "dialogs/CDialogPrintSet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CDialogPrintSet::CDialogPrintSet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印一套试卷"));

    auto* kinds = new QGroupBox(QStringLiteral("每种试卷的份数"), this);
    auto* form = new QFormLayout(kinds);
    for (const PaperKindRow& kind : PaperKinds()) {
        auto* box = new QSpinBox(kinds);
        box->setRange(0, kMostOfAKind);
        box->setSuffix(QStringLiteral(" 份"));
        form->addRow(QString::fromUtf16(kind.menuLabel), box);
        m_counts[static_cast<std::size_t>(kind.type)] = box;
        connect(box, &QSpinBox::valueChanged, this, &CDialogPrintSet::UpdateButtons);
    }

    auto* keys = new QGroupBox(QStringLiteral("答案"), this);
    auto* keysLayout = new QVBoxLayout(keys);
    m_withKeys = new QCheckBox(QStringLiteral("附答案页"), keys);
    m_withKeys->setChecked(true);
    m_keysAfterEach = new QRadioButton(QStringLiteral("每份试卷之后"), keys);
    m_keysAfterEach->setChecked(true);
    m_keysAtEnd = new QRadioButton(QStringLiteral("全部放在最后"), keys);
    keysLayout->addWidget(m_withKeys);
    keysLayout->addWidget(m_keysAfterEach);
    keysLayout->addWidget(m_keysAtEnd);
    // Ticked, every question of a fresh paper is explained on its key; a class set's keys
    // are for marking, so they stay short unless the teacher asks.
    m_explainKeys = new QCheckBox(QStringLiteral("答案附讲解"), keys);
    m_explainKeys->setChecked(false);
    keysLayout->addWidget(m_explainKeys);
    connect(m_withKeys, &QCheckBox::toggled, this, &CDialogPrintSet::UpdateButtons);

    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(QStringLiteral("打印(&P)..."), QDialogButtonBox::AcceptRole);
    m_pdf = buttons->addButton(QStringLiteral("导出PDF(&E)..."), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(m_print, &QPushButton::clicked, this, [this] { Finish(Action::Print); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { Finish(Action::ExportPdf); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addWidget(keys);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_counts.front()->setValue(1);
    m_counts.front()->setFocus();
    UpdateButtons();
}

int CDialogPrintSet::count(ExamType type) const
{
    return countBox(type)->value();
}

int CDialogPrintSet::total() const
{
    int sum = 0;
    for (const QSpinBox* box : m_counts)
        sum += box->value();
    return sum;
}

bool CDialogPrintSet::withKeys() const
{
    return m_withKeys->isChecked();
}

bool CDialogPrintSet::explainKeys() const
{
    return m_withKeys->isChecked() && m_explainKeys->isChecked();
}

bool CDialogPrintSet::keysAtEnd() const
{
    return m_withKeys->isChecked() && m_keysAtEnd->isChecked();
}

void CDialogPrintSet::UpdateButtons()
{
    // Nothing to print: nothing to press.
    m_print->setEnabled(total() > 0);
    m_pdf->setEnabled(total() > 0);
    m_keysAfterEach->setEnabled(m_withKeys->isChecked());
    m_keysAtEnd->setEnabled(m_withKeys->isChecked());
    m_explainKeys->setEnabled(m_withKeys->isChecked());
}

void CDialogPrintSet::Finish(Action action)
{
    m_action = action;
    accept();
}
