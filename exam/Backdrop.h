#pragma once

#include <QRect>
#include <QRgb>

#include <functional>

class CPicture;
class QPainter;
class QWidget;

// What the exam screens share in painting: their background and their off-screen
// buffer.

constexpr QRgb kPlainBackground = qRgb(192, 220, 192);

// Where a background picture is stretched: the client area, but never less than
// 1024 by 768 (what lies beyond the client area is cut off).
QRect PictureTarget(const QRect& rc);

// Light green inside a one-pixel black frame: the background with no picture.
void PaintPlainBackground(QPainter& painter, const QRect& rc);

// The picture stretched over its target when one is held, else the plain background.
void PaintBackground(QPainter& painter, const CPicture& picture, const QRect& rc);

// Renders into one image of the widget's size and copies it in one go, so the
// screen never shows a half-drawn state.
void PaintBuffered(QWidget& widget, const std::function<void(QPainter&)>& render);
