#pragma once

#include <QString>

// The folder of the running executable, without a trailing separator. Files that
// ship with the program are reached by appending "/name".
QString GetAppDirectory();

// Tests point the program at a temporary folder; an empty string restores the real one.
void OverrideAppDirectory(const QString& directory);
