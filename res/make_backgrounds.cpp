// Draws the program's background pictures as JPEG files into one folder: main.jpg for
// the menu screen and 0.jpg to 9.jpg for the papers. Shapes only, so it needs no fonts
// and no display, and every run writes the same bytes.

#include "BackgroundScenes.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QStringList>

#include <cstdio>

namespace {
bool Save(const QImage& image, const QString& path)
{
    QImageWriter writer(path, QByteArrayLiteral("jpeg"));
    writer.setQuality(90);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "make_backgrounds: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make_backgrounds OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_backgrounds: cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    bool ok = Save(DrawMenuPicture(), folder.filePath(QStringLiteral("main.jpg")));
    for (int i = 0; i < kPaperPictureCount; ++i)
        ok = Save(DrawPaperPicture(i),
                  folder.filePath(QString::number(i) + QStringLiteral(".jpg"))) &&
             ok;
    return ok ? 0 : 1;
}
