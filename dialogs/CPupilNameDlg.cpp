/*
 * Builds the form in which a pupil's name is typed or picked, and hands the answer back as text.
 * The buttons only close the dialog and nothing is saved here, so the caller reads name() once the
 * dialog was accepted; an empty answer comes back empty, without accountName filled in.
 */
#include "dialogs/CPupilNameDlg.h"

#include "history/PupilName.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPupilNameDlg::CPupilNameDlg(const QStringList& knownNames, const QString& current,
                             const QString& accountName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("学生姓名"));
    m_names = new QComboBox(this);
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->addItems(knownNames);
    // Set after the list is filled: adding items to an empty box selects the first one, which
    // would otherwise replace current.
    m_names->setCurrentText(current);
    m_names->setMinimumWidth(220);
    // A name of any length keeps the dialog on the screen: typed names are cut at the
    // limit, long names in the list are shown shortened in the middle.
    m_names->lineEdit()->setMaxLength(kMaxPupilNameLength);
    m_names->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_names->setMinimumContentsLength(16);
    m_names->view()->setTextElideMode(Qt::ElideMiddle);
    m_names->lineEdit()->setPlaceholderText(accountName);
    m_names->setAccessibleName(QStringLiteral("学生姓名"));

    auto* hint =
        new QLabel(QStringLiteral("每次交卷的成绩都记在这个名字下。\n不填则用电脑的用户名“%1”。")
                       .arg(accountName),
                   this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("学生姓名："), m_names);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    // The dialog keeps to the size its contents ask for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_names->setFocus();
}

QString CPupilNameDlg::name() const
{
    // Blanks alone count as no name: three spaces give an empty string.
    return m_names->currentText().trimmed();
}
