#pragma once

#include "paper/PaperStyle.h"

#include <QFont>
#include <QString>

// The program names its faces as a Chinese Windows desktop would ("宋体", "新宋体",
// "隶书"); this maps them onto the Debian fonts that stand in for them, and makes
// every face draw smoothed outlines, never the coarse bitmaps some fonts carry for
// small sizes. Call at start-up, before any font is made; calling again does no harm.
void RegisterFontSubstitutions();

// The face of everything around the paper: menus, message boxes, the about box, the
// countdown. A clear sans face with Chinese and Latin letters of one design.
QFont ChromeFont();

// A font of the given face whose cell is pixelHeight pixels high.
QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight = QFont::Normal,
               bool italic = false, bool underline = false);
