#include "exam/CMyEdit.h"

#include "exam/KeyboardFlow.h"
#include "exam/WindowMessages.h"
#include "paper/ExamFonts.h"
#include "paper/PaperLayout.h"

#include <QKeyEvent>
#include <QPainter>

const QList<QKeySequence>& InertAcceleratorKeys()
{
    static const QList<QKeySequence> keys{
        QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace),
        QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert),
        QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
        QKeySequence(Qt::Key_F6),           QKeySequence(Qt::SHIFT | Qt::Key_F6)};
    return keys;
}

bool IsFrameAcceleratorKey(const QKeyEvent* e)
{
    return InertAcceleratorKeys().contains(QKeySequence(e->keyCombination()));
}

CMyEdit::CMyEdit() : m_font(MakeFont(kFaceSong, 26))
{
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Transparent field: the paper beneath shows through while typing, too.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setAutoFillBackground(false);
    setFont(m_font);
}

void CMyEdit::Create(const QRect& rect, QWidget* parent, int id)
{
    m_id = id;
    setParent(parent);
    setGeometry(rect);
    hide();
}

QRect CMyEdit::FormattingRect() const
{
    return rect().marginsRemoved(kBoxTextMargins);
}

bool CMyEdit::event(QEvent* e)
{
    // Leave the accelerator keys to the frame, whose commands for them do nothing.
    if (e->type() == QEvent::ShortcutOverride && IsFrameAcceleratorKey(static_cast<QKeyEvent*>(e)))
        return false;
    return QLineEdit::event(e);
}

void CMyEdit::keyPressEvent(QKeyEvent* e)
{
    if (IsFrameAcceleratorKey(e)) {
        e->ignore();
        return;
    }
    if (IsEnterKey(e)) {
        // Like Tab: after the last box the focus rests on "交卷", which Enter does not press.
        // The window then shows where the focus went, as it does after Tab.
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CMyEdit::paintEvent(QPaintEvent* e)
{
    if (hasFocus())
        QLineEdit::paintEvent(e);
    OnPaint();
}

void CMyEdit::OnPaint()
{
    QPainter painter(this);
    // While focused the editor has drawn the text, caret and selection itself.
    DrawAnswerBox(painter, rect(), text(), m_font, m_markedWrong, !hasFocus());
}

void CMyEdit::SetMarkedWrong(bool wrong)
{
    if (wrong == m_markedWrong)
        return;
    m_markedWrong = wrong;
    update();
}

void CMyEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    OnKillFocus();
}

void CMyEdit::OnKillFocus()
{
    PostWindowMessage(parentWidget(), WM_ANSWER_LEAVE, m_index);
}
