#pragma once

// Small file helpers shared by the tests that read and write set.ini, and the program
// folder's background pictures.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty files for every background picture in folder/background: each loads as no
// picture and without a box, so the screens show their plain background.
inline void writeEmptyBackgrounds(const QString& folder)
{
    QDir(folder).mkdir(QStringLiteral("background"));
    const QString names[] = {QStringLiteral("main"), QStringLiteral("0"), QStringLiteral("1"),
                             QStringLiteral("2"),    QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"),    QStringLiteral("6"), QStringLiteral("7"),
                             QStringLiteral("8"),    QStringLiteral("9")};
    for (const QString& name : names) {
        QFile file(folder + QStringLiteral("/background/") + name + QStringLiteral(".jpg"));
        file.open(QIODevice::WriteOnly);
    }
}
