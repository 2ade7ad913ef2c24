/*
 * Maps the program's face names to substitutes in Qt's application-wide table, and builds fonts
 * sized in pixels so that they match the paper's pixel coordinates.
 */
#include "ExamFonts.h"

#include <QStringList>

void RegisterFontSubstitutions()
{
    // Order is preference: the second family serves when the first is not installed.
    const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(kFaceSong, song);
    QFont::insertSubstitutions(kFaceNewSong, song);
    // Debian has no clerical-script face; the brush-style Kai is the nearest in spirit.
    QFont::insertSubstitutions(kFaceLishu,
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UMing CN")});
}

QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight, bool italic,
               bool underline)
{
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}
