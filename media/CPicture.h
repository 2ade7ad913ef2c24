#pragma once

#include <QRect>
#include <QString>

class QPainter;

// One background picture that draws itself stretched into a rectangle.
// Decoding is not wired up yet: the object stays empty, and its owners paint
// their plain background instead.
class CPicture
{
public:
    CPicture() = default;
    virtual ~CPicture() = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // True exactly when a picture is held afterwards.
    bool LoadFromFile(const QString& path);
    void Free();
    bool HasPicture() const { return m_hasPicture; }
    bool Draw(QPainter* painter, const QRect& rect) const;

private:
    bool m_hasPicture = false;
};
