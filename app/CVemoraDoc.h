#pragma once

// The program keeps no document data; this empty document only answers the
// new-document command.
class CVemoraDoc final
{
public:
    bool OnNewDocument() { return true; }
    // Nothing to read or write: opening and saving never touch a file.
    void Serialize() {}
};
