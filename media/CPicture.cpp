/*
 * Tracks only whether a picture is held; loading frees it and returns false, so Draw returns false
 * too.
 */
#include "CPicture.h"

bool CPicture::LoadFromFile(const QString& path)
{
    Q_UNUSED(path);
    Free();
    return m_hasPicture;
}

void CPicture::Free()
{
    m_hasPicture = false;
}

bool CPicture::Draw(QPainter* painter, const QRect& rect) const
{
    Q_UNUSED(rect);
    return painter != nullptr && m_hasPicture;
}
