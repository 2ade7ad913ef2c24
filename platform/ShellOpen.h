#pragma once

#include <QString>

// Hands a file to the desktop to open with its usual program. The path goes to the
// desktop as a file URL, never through a shell command line.
bool ShellOpenFile(const QString& path);

// Whether the desktop has an application registered for the file's type, by the XDG
// MIME database (mimeapps.list and the desktop entries of the application folders), so
// that handing the file over opens something. False for a missing or unreadable file.
bool DesktopCanOpen(const QString& path);
