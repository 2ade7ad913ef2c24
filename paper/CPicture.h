#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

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

    // Whether a file that cannot be opened is told in a box. A paint says nothing: a box
    // over the picture would make it paint again, and so bring the next box.
    enum class Failures
    {
        Reported,
        Silent
    };

    // Replaces the content with the JPEG picture in the file. True exactly when a
    // picture is held afterwards; a file that cannot be opened (missing, a folder, not
    // a regular file, too large) is reported in a box unless asked to be silent.
    bool LoadFromFile(const QString& path, Failures failures = Failures::Reported);
    // What LoadFromFile checks and reports before it decodes, at the same moment, but
    // the decoding waits for DecodePrepared (until then nothing is held). True when
    // the file can be opened.
    bool PrepareFile(const QString& path);
    // Decodes the prepared file, if any, without a box should it fail now. True exactly
    // when a picture is held afterwards.
    bool DecodePrepared();
    bool HasPrepared() const { return !m_prepared.isEmpty(); }
    void Free();
    // Lets the decoded pixels go and keeps the file's bytes, for a picture out of
    // sight for a while; Restore decodes them again without reading the file.
    void Release();
    // After Release: decodes the kept bytes. True exactly when a picture is held.
    bool Restore();
    // Whether the picture is held decoded.
    bool HasPicture() const { return !m_picture.isNull(); }
    // Whether there is a picture to draw: decoded, or released with its bytes, which
    // Draw decodes again first.
    bool Shows() const { return HasPicture() || !m_bytes.isEmpty(); }
    // How many times this object has run the decoder, so that a caller that keeps one
    // picture can be held to decoding it once.
    int DecodeCount() const { return m_decodes; }
    // The whole picture stretched into exactly rect (a released one decoded again
    // first). False without a painter or picture.
    bool Draw(QPainter* painter, const QRect& rect) const;

private:
    bool Load(const QString& path, Failures failures, bool decode);
    bool LoadFromMemory(const QByteArray& data, Failures failures) const;

    QString m_prepared; // a file checked and not decoded yet
    QByteArray m_bytes; // the file of the picture held or released

    mutable QImage m_picture; // decoded again by a draw after Release
    mutable int m_decodes = 0;
    mutable QImage m_scaled; // m_picture at the size of the last target
};
