#pragma once

#include <QByteArray>
#include <QString>

// The folder of the running executable, without a trailing separator; empty when it
// cannot be named, and then nothing beside the program is read or written. Files
// that ship with the program are reached by appending "/name".
QString GetAppDirectory();

// A file beside the program: GetAppDirectory() + "/" + name, or empty when the folder
// cannot be named, so that nothing is ever looked for at the file system's root.
QString AppFilePath(const QString& name);

// The folder named by an executable's path bytes. A folder whose name the file-name
// encoding cannot hold (bytes that are not UTF-8, as unpacked from an archive made on
// a Chinese Windows) is named through a handle held open for the whole run, as
// "/proc/<pid>/fd/<n>", which this process and the programs it starts can follow.
// Empty when the path has no folder or the folder cannot be opened.
QString DirectoryOfExecutable(const QByteArray& executablePath);

// Whether a new file can be made in the folder right now. It is tried for real:
// permission bits say nothing for root, and nothing about a read-only mount.
bool FolderAcceptsNewFiles(const QString& folder);

enum class FolderAccess
{
    AsFound, // as FolderAcceptsNewFiles finds it
    ReadOnly // counts as unwritable, as for a user without the right (root writes anyway)
};

// Tests point the program at a temporary folder; an empty string restores the real one.
void OverrideAppDirectory(const QString& directory, FolderAccess access = FolderAccess::AsFound);

// Whether a new file can be made in the program's folder.
bool AppDirectoryAcceptsNewFiles();
