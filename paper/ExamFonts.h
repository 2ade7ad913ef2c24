#pragma once

#include "paper/PaperStyle.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The program names its faces as a Chinese Windows desktop would ("宋体", "新宋体",
// "隶书"); this maps them onto the Debian fonts that stand in for them, and makes
// every face draw smoothed outlines, never the coarse bitmaps some fonts carry for
// small sizes. Call at start-up, before any font is made; calling again does no harm.
void RegisterFontSubstitutions();

// The face of everything around the paper: menus, message boxes, the about box, the
// countdown. A clear sans face with Chinese and Latin letters of one design.
QFont ChromeFont();

// The installed families that stand in for one of the program's faces, best first
// (those RegisterFontSubstitutions maps it onto); any other face (the chrome's, which
// is installed) stands for itself. A font asked for by these names is found at once: one
// asked for as "隶书" first has fontconfig sort every installed face.
QStringList InstalledFamilies(const QString& face);

// A font of the given face, by its installed families, whose cell is pixelHeight
// pixels high.
QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight = QFont::Normal,
               bool italic = false, bool underline = false);

// For text that needs no shaping (digits, signs and Chinese in these faces): laid out
// without it, it draws the same pixels in well under half the time, and the face's
// shaping tables are never read.
QFont Unshaped(QFont font);

// For text whose every character the font's own face holds (the paper's Chinese,
// digits and signs in its Song and Kai faces): no other face is loaded or searched for
// a character it might lack. Never for text a user types.
QFont WholeFace(QFont font);
