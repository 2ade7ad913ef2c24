#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QByteArray;
class QPainter;

// One background picture that draws itself stretched into a rectangle. The file is
// decoded once per load; a copy scaled to the last target size is kept, so painting
// the same size again is a plain copy.
class CPicture
{
public:
    // Larger files are not read: no background picture of ours comes near it.
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

    CPicture() = default;
    virtual ~CPicture() = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Replaces the content with the JPEG picture in the file. True exactly when a
    // picture is held afterwards; a file that cannot be opened is reported in a box.
    bool LoadFromFile(const QString& path);
    // What LoadFromFile checks and reports before it decodes, at the same moment, but
    // the decoding waits for DecodePrepared (until then nothing is held). True when
    // the file can be opened.
    bool PrepareFile(const QString& path);
    // Decodes the prepared file, if any, without a box should it fail now. True exactly
    // when a picture is held afterwards.
    bool DecodePrepared();
    bool HasPrepared() const { return !m_prepared.isEmpty(); }
    void Free();
    bool HasPicture() const { return !m_picture.isNull(); }
    // The whole picture stretched into exactly rect. False without a painter or picture.
    bool Draw(QPainter* painter, const QRect& rect) const;

private:
    bool Load(const QString& path, bool reportOpenErrors, bool decode);
    bool LoadFromMemory(const QByteArray& data);

    QString m_prepared; // a file checked and not decoded yet

    QImage m_picture;
    mutable QImage m_scaled; // m_picture at the size of the last target
};
