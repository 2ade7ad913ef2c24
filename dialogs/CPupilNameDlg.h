#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

// "学生姓名": who is practising on this computer account. The name is typed, or picked
// from the names already in the history; empty means the account's own name.
class CPupilNameDlg final : public QDialog
{
    Q_OBJECT

public:
    CPupilNameDlg(const QStringList& knownNames, const QString& current, const QString& accountName,
                  QWidget* parent = nullptr);

    // What was typed or picked, blanks around it trimmed.
    QString name() const;

    QComboBox* nameBox() const { return m_names; }
    QPushButton* okButton() const { return m_ok; }

private:
    QComboBox* m_names = nullptr;
    QPushButton* m_ok = nullptr;
};
