#include "PrivateProfile.h"
// placeholder, being written
QByteArray GetPrivateProfileString(const QByteArray&, const QByteArray&, const QByteArray& d, const QString&) { return d; }
bool WritePrivateProfileString(const QByteArray&, const QByteArray&, const QByteArray&, const QString&) { return false; }
