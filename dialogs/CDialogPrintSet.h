#pragma once

#include "questions/Question.h"
#include "settings/PrintSetChoices.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "打印一套试卷": how many papers of each kind a teacher wants, or copies of one paper for
// the whole class; a class list whose names go on the papers; the answer keys (six
// papers' keys a page, or a page each after each paper or at the end); printing on both
// sides; then print or export one PDF. It opens with the choices it was last left with.
class CDialogPrintSet final : public QDialog
{
    Q_OBJECT

public:
    enum class Action
    {
        None,
        Print,
        ExportPdf
    };

    static constexpr int kMostOfAKind = 50;
    static constexpr int kMostCopies = 100;

    // sources: the papers a whole class can be given copies of, by name ("货币单位换算").
    explicit CDialogPrintSet(const QStringList& sources, QWidget* parent = nullptr);

    void setChoices(const PrintSetChoices& choices);
    PrintSetChoices choices() const;

    // What the teacher chose; Action::None after "取消".
    Action action() const { return m_action; }
    int count(ExamType type) const;
    // How many papers the set holds: the copies of one paper (one per name on a class
    // list), else the kinds' counts together.
    int total() const;
    bool oneForAll() const;
    int source() const; // the row of sources the copies are of
    bool withKeys() const;
    bool compactKeys() const;
    bool keysAtEnd() const;
    bool explainKeys() const;
    bool doubleSided() const;
    QString className() const;
    QStringList names() const; // the class list, blank lines left out

    // Puts a class list file's names into the list; false, after a box, when the file
    // cannot be read.
    bool LoadClassList(const QString& path);

    QSpinBox* countBox(ExamType type) const { return m_counts[static_cast<std::size_t>(type)]; }
    QRadioButton* oneForAllButton() const { return m_oneForAll; }
    QComboBox* sourceBox() const { return m_source; }
    QSpinBox* copiesBox() const { return m_copies; }
    QLineEdit* classBox() const { return m_className; }
    QPlainTextEdit* namesBox() const { return m_names; }
    QCheckBox* keysBox() const { return m_withKeys; }
    QRadioButton* compactKeysButton() const { return m_compactKeys; }
    QRadioButton* keysAtEndButton() const { return m_keysAtEnd; }
    QCheckBox* explainKeysBox() const { return m_explainKeys; }
    QCheckBox* doubleSidedBox() const { return m_doubleSided; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* pdfButton() const { return m_pdf; }

private:
    void Finish(Action action);
    void UpdateButtons();

    QRadioButton* m_mixed = nullptr;
    std::array<QSpinBox*, kExamTypeCount> m_counts{};
    QRadioButton* m_oneForAll = nullptr;
    QComboBox* m_source = nullptr;
    QSpinBox* m_copies = nullptr;
    QLineEdit* m_className = nullptr;
    QPlainTextEdit* m_names = nullptr;
    QLabel* m_nameCount = nullptr;
    QCheckBox* m_withKeys = nullptr;
    QRadioButton* m_compactKeys = nullptr;
    QRadioButton* m_keysAfterEach = nullptr;
    QRadioButton* m_keysAtEnd = nullptr;
    QCheckBox* m_explainKeys = nullptr;
    QCheckBox* m_doubleSided = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    Action m_action = Action::None;
};
