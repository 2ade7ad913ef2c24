#pragma once

#include "platform/MessageBox.h"

class QWidget;

// The window that owns a box: the main window when there is one, else the active
// window, else none.
QWidget* MessageBoxOwner();

// The least width of a box whose title bar shows the whole caption.
int MessageBoxMinimumWidth(const QString& caption);

// Shows a message box as a modal window over its owner.
void ShowWidgetMessageBox(const MessageBoxRequest& request);

// Asks a question as a modal window over its owner: true for Yes.
bool AskWidgetQuestion(const MessageBoxRequest& request);
