#pragma once

#include <QString>

// Who is practising on this computer account. The name typed in "学生姓名" is kept
// in the user's own settings; with none kept, the account's login name stands in.

// The longest name the name dialog takes.
constexpr int kMaxPupilNameLength = 40;

// The computer user's name: the passwd entry's login name, else $USER.
QString ComputerUserName();

// The name as kept (may be empty); empty too when pupil.ini is no regular file.
QString StoredPupilName();
// Keeps the name (blanks around it trimmed); an empty name returns to the login name.
void StorePupilName(const QString& name);

// The pupil every record carries: the kept name, else the computer user's name.
QString CurrentPupil();
