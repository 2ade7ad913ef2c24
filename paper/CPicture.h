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
    void Free();
    bool HasPicture() const { return !m_picture.isNull(); }
    // The whole picture stretched into exactly rect. False without a painter or picture.
    bool Draw(QPainter* painter, const QRect& rect) const;

private:
    bool LoadFromMemory(const QByteArray& data);

    QImage m_picture;
    mutable QImage m_scaled; // m_picture at the size of the last target
};
