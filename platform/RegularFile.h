#pragma once

#include <QString>

// Whether path (symbolic links followed) names a regular file. Judged with stat, so a
// FIFO or a device in the file's place is never opened and cannot block.
bool IsRegularFile(const QString& path);
