#pragma once

#include <QString>

#include <functional>

// Every message box of the program goes through here, so tests can answer them
// without a modal loop and the platform layer needs no widgets.

enum class MessageIcon
{
    Information,
    Critical
};

struct MessageBoxRequest
{
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::Information;
    QString buttonText; // empty: the toolkit's own "OK"
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;

// Installs the function that shows the boxes and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

void ShowMessageBox(const MessageBoxRequest& request);

// A box with the program's caption "Quorvale" and an OK button.
void AfxMessageBox(const QString& text);
