/*
 * Sends each box to one of two replaceable handlers, one for messages and one for questions, and
 * writes caption and text to the warning log when none is installed. Each setter swaps the new
 * handler in and hands back the old one, so a caller can restore it later; setting an empty
 * handler brings the log back.
 */
#include "platform/MessageBox.h"

#include <QDebug>

#include <utility>

namespace {
MessageBoxHandler& currentHandler()
{
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}

void ShowMessageBox(const MessageBoxRequest& request)
{
    if (currentHandler()) {
        currentHandler()(request);
        return;
    }
    // No window layer installed (a tool or test without one): the text must not vanish.
    qWarning().noquote() << request.caption << request.text;
}

void AfxMessageBox(const QString& text)
{
    ShowMessageBox({text, QStringLiteral("Quorvale"), MessageIcon::Information, QString()});
}

namespace {
QuestionBoxHandler& currentQuestionHandler()
{
    static QuestionBoxHandler handler;
    return handler;
}
} // namespace

QuestionBoxHandler SetQuestionBoxHandler(QuestionBoxHandler handler)
{
    return std::exchange(currentQuestionHandler(), std::move(handler));
}

bool AfxQuestionBox(const QString& text)
{
    const MessageBoxRequest request{text, QStringLiteral("Quorvale"), MessageIcon::Information,
                                    QString()};
    if (currentQuestionHandler())
        return currentQuestionHandler()(request);
    qWarning().noquote() << request.caption << request.text;
    // With no handler to ask, the question counts as answered no.
    return false;
}
