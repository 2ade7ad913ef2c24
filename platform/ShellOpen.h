#pragma once

#include <QString>

// Hands a file to the desktop to open with its usual program. The path goes to the
// desktop as a file URL, never through a shell command line.
bool ShellOpenFile(const QString& path);
