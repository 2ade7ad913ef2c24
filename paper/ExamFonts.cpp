#include "paper/ExamFonts.h"

#include <fontconfig/fontconfig.h>

#include <array>

namespace {

// AR PL UMing carries bitmaps for 11 to 16 pixels; FreeType draws them whenever
// smoothing is off (a desktop may switch it off), thin and jagged beside smooth text.
// Smoothing forced on makes Qt draw the outlines. Rules loaded after the system's
// have the last word.
void KeepTextSmooth()
{
    static const bool loaded = [] {
        static const char rules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";
        return FcInit() &&
               FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                              reinterpret_cast<const FcChar8*>(rules), FcTrue);
    }();
    Q_UNUSED(loaded);
}

struct Substitution
{
    const QString& face;
    QStringList families;
};

const std::array<Substitution, 3>& Substitutions()
{
    static const QStringList song{QStringLiteral("AR PL UMing CN"),
                                  QStringLiteral("Noto Serif CJK SC")};
    // Debian has no clerical-script face; a Kai face is the nearest in spirit. It must
    // draw mainland forms: AR PL UKai CN draws the 真 of the sentences as 眞.
    static const std::array<Substitution, 3> table{
        {{kFaceSong, song},
         {kFaceNewSong, song},
         {kFaceLishu, {QStringLiteral("AR PL KaitiM GB"), QStringLiteral("AR PL UMing CN")}}}};
    return table;
}
} // namespace

void RegisterFontSubstitutions()
{
    KeepTextSmooth();
    for (const Substitution& s : Substitutions())
        QFont::insertSubstitutions(s.face, s.families);
}

QStringList InstalledFamilies(const QString& face)
{
    for (const Substitution& s : Substitutions()) {
        if (s.face == face)
            return s.families;
    }
    return {face};
}

QFont ChromeFont()
{
    QFont font(kFaceChrome, 10);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont MakeFont(const QString& face, int pixelHeight, QFont::Weight weight, bool italic,
               bool underline)
{
    QFont font(face); // every other attribute as a font of that one face has it
    font.setFamilies(InstalledFamilies(face));
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QFont Unshaped(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont WholeFace(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}
