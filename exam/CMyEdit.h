#pragma once

#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>

// One answer box: a frameless, transparent single-line edit that looks like a blank
// on a printed worksheet. At rest it draws only an underline and its text over the
// paper; while focused it edits as a normal line edit, with the text in the same
// place. Losing the focus posts WM_ANSWER_LEAVE with m_index to the parent. Enter
// moves on to the next box, as Tab does.
class CMyEdit final : public QLineEdit
{
    Q_OBJECT

public:
    CMyEdit();

    // Makes the box a hidden child of parent at rect; the window layer's Create.
    void Create(const QRect& rect, QWidget* parent, int id);

    int m_index = 0;

    // The rectangle the text is laid out in, in the box's own coordinates.
    QRect FormattingRect() const;

    // A box shown as wrong among the corrections of a handed-in paper: its underline
    // turns red.
    void SetMarkedWrong(bool wrong);
    bool isMarkedWrong() const { return m_markedWrong; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void OnPaint();
    void OnKillFocus();

    QFont m_font;
    int m_id = 0;
    bool m_markedWrong = false;
};

// The frame's accelerator keys that have no command here (undo, cut, copy, paste,
// next/previous pane). The frame owns them and sees them before a focused box does,
// so they do nothing inside a box either.
const QList<QKeySequence>& InertAcceleratorKeys();
bool IsFrameAcceleratorKey(const QKeyEvent* e);
