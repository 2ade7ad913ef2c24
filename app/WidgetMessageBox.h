#pragma once

#include "MessageBox.h"

// Shows a message box as a modal window, owned by the active window (or none).
void ShowWidgetMessageBox(const MessageBoxRequest& request);
