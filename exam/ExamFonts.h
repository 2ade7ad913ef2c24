#pragma once

#include <QFont>
#include <QString>

// The program names its faces as a Chinese Windows desktop would ("宋体", "新宋体",
// "隶书"); this maps them onto the Debian fonts that stand in for them. Call once at
// start-up, before any font is made.
void RegisterFontSubstitutions();

// A font of the given face whose cell is pixelHeight pixels high.
QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight = QFont::Normal,
               bool italic = false, bool underline = false);

inline const QString kFaceSong = QStringLiteral("宋体");
inline const QString kFaceNewSong = QStringLiteral("新宋体");
inline const QString kFaceLishu = QStringLiteral("隶书");
