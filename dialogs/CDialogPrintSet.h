#pragma once

#include "questions/Question.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "打印一套试卷": how many papers of each kind a teacher wants, with or without answer
// keys, the keys after each paper or all at the end; then print or export one PDF.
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

    explicit CDialogPrintSet(QWidget* parent = nullptr);

    // What the teacher chose; Action::None after "取消".
    Action action() const { return m_action; }
    int count(ExamType type) const;
    int total() const;
    bool withKeys() const;
    bool keysAtEnd() const;
    bool explainKeys() const;

    QSpinBox* countBox(ExamType type) const { return m_counts[static_cast<std::size_t>(type)]; }
    QCheckBox* keysBox() const { return m_withKeys; }
    QRadioButton* keysAtEndButton() const { return m_keysAtEnd; }
    QCheckBox* explainKeysBox() const { return m_explainKeys; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* pdfButton() const { return m_pdf; }

private:
    void Finish(Action action);
    void UpdateButtons();

    std::array<QSpinBox*, kExamTypeCount> m_counts{};
    QCheckBox* m_withKeys = nullptr;
    QRadioButton* m_keysAfterEach = nullptr;
    QRadioButton* m_keysAtEnd = nullptr;
    QCheckBox* m_explainKeys = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    Action m_action = Action::None;
};
