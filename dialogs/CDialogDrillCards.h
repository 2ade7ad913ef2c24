#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "口算题卡": how many cards, how many questions each, their title, with or without the
// answers on the last pages; then print them or write them to a file. The range and
// kinds are the settings' (named in the dialog, changed under "口算题型").
class CDialogDrillCards final : public QDialog
{
    Q_OBJECT

public:
    enum class Action
    {
        None,
        Print,
        Export
    };

    static constexpr int kMostCards = 60;

    // summary: the range and kinds the cards are drawn from, in words.
    explicit CDialogDrillCards(const QString& summary, QWidget* parent = nullptr);

    Action action() const { return m_action; }
    int cards() const;
    int questions() const; // a card's
    QString title() const; // never empty
    bool withAnswers() const;

    QSpinBox* cardsBox() const { return m_cards; }
    QComboBox* questionsBox() const { return m_questions; }
    QLineEdit* titleBox() const { return m_title; }
    QCheckBox* answersBox() const { return m_answers; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* exportButton() const { return m_export; }

    // The file a save dialog's answer names, in the format of the filter chosen: its
    // suffix put right (".odt" for OpenDocument text, else ".pdf").
    static QString FileForFilter(const QString& path, bool odt);
    // The save dialog's two filters, PDF first.
    static QString Filters();
    static bool IsOdtFilter(const QString& filter);

private:
    void Finish(Action action);

    QSpinBox* m_cards = nullptr;
    QComboBox* m_questions = nullptr;
    QLineEdit* m_title = nullptr;
    QCheckBox* m_answers = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_export = nullptr;
    Action m_action = Action::None;
};
