/*
 * Paints a background, either a stretched picture or a plain framed fill, and can render through
 * an off-screen image.
 */
#include "Backdrop.h"

#include "CPicture.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

QRect PictureTarget(const QRect& rc)
{
    QRect target = rc;
    if (rc.width() < 1024) {
        // setLeft also changes the width, so setWidth must follow. An area of 800 by 900 becomes
        // 1024 by 900.
        target.setLeft(0);
        target.setWidth(1024);
    }
    if (rc.height() < 768) {
        target.setTop(0);
        target.setHeight(768);
    }
    return target;
}

void PaintPlainBackground(QPainter& painter, const QRect& rc)
{
    painter.fillRect(rc, QColor(kPlainBackground));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one because the one-pixel pen reaches past the right and bottom edges.
    painter.drawRect(rc.adjusted(0, 0, -1, -1));
}

void PaintBackground(QPainter& painter, const CPicture& picture, const QRect& rc)
{
    if (picture.HasPicture())
        picture.Draw(&painter, PictureTarget(rc));
    else
        PaintPlainBackground(painter, rc);
}

void PaintBuffered(QWidget& widget, const std::function<void(QPainter&)>& render)
{
    // The image starts uninitialised, so render must fill every pixel.
    QImage buffer(widget.size(), QImage::Format_RGB32);
    {
        QPainter painter(&buffer);
        render(painter);
    }
    QPainter(&widget).drawImage(0, 0, buffer);
}
