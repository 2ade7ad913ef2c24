#include "paper/ExamFonts.h"

#include <QStringList>

#include <fontconfig/fontconfig.h>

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

} // namespace

void RegisterFontSubstitutions()
{
    KeepTextSmooth();
    const QStringList song{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(kFaceSong, song);
    QFont::insertSubstitutions(kFaceNewSong, song);
    // Debian has no clerical-script face; a Kai face is the nearest in spirit. It must
    // draw mainland forms: AR PL UKai CN draws the 真 of the sentences as 眞.
    QFont::insertSubstitutions(
        kFaceLishu, {QStringLiteral("AR PL KaitiM GB"), QStringLiteral("AR PL UMing CN")});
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
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}
