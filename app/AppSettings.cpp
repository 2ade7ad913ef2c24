#include "AppSettings.h"
#include "AppDirectory.h"
// placeholder, being written
AppSettingsValues AppSettings;
QString SettingsFilePath() { return GetAppDirectory() + QStringLiteral("/set.ini"); }
void LoadSettings() {}
void SaveSettings() {}
void IniReadInt(const QString&, const QByteArray&, const QByteArray&, int& f, int d) { f = d; }
void IniWriteInt(const QString&, const QByteArray&, const QByteArray&, int) {}
