#pragma once

// The program's own background pictures, 1024 by 768: the menu screen's picture and
// the ten paper pictures. Each keeps the places where text is drawn light.

#include <QImage>

constexpr int kPaperPictureCount = 10;

QImage DrawMenuPicture();
QImage DrawPaperPicture(int index); // 0 to kPaperPictureCount - 1
