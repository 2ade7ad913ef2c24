// Draws the program's icon: a gold coin over a ruler, the money and length papers.
// Shapes only, so it needs no fonts and no display. The shapes are laid out on 256 px
// and scaled, so every size of the desktop's icon theme shows the same picture.

#include <QCoreApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cstdio>

namespace {
void DrawRuler(QPainter& p)
{
    p.save();
    p.translate(14, 150);
    p.rotate(-35);
    QLinearGradient wood(0, 0, 0, 44);
    wood.setColorAt(0, QColor(255, 222, 120));
    wood.setColorAt(1, QColor(232, 180, 60));
    p.setPen(QPen(QColor(120, 80, 20), 3));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(0, 0, 200, 44), 6, 6);
    p.setPen(QPen(QColor(90, 60, 20), 3));
    for (int i = 1; i < 20; ++i) {
        const double x = i * 10.0;
        p.drawLine(QPointF(x, 0), QPointF(x, i % 5 == 0 ? 22 : 12));
    }
    p.restore();
}

void DrawCoin(QPainter& p)
{
    const QRectF coin(112, 112, 128, 128);
    QRadialGradient gold(coin.center() - QPointF(20, 20), 90);
    gold.setColorAt(0, QColor(255, 240, 150));
    gold.setColorAt(1, QColor(220, 150, 20));
    p.setPen(QPen(QColor(150, 90, 0), 5));
    p.setBrush(gold);
    p.drawEllipse(coin);
    p.setPen(QPen(QColor(150, 90, 0), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(coin.adjusted(14, 14, -14, -14));
    // A square hole, as old Chinese coins have.
    p.setBrush(QColor(150, 90, 0));
    p.drawRect(QRectF(coin.center() - QPointF(14, 14), QSizeF(28, 28)));
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool sizeOk = true;
    const int size = args.size() == 3 ? args.at(2).toInt(&sizeOk) : 256;
    if (args.size() < 2 || args.size() > 3 || !sizeOk || size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png [SIZE]\n");
        return 2;
    }
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 256.0, size / 256.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(192, 220, 192));
        p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
        DrawRuler(p);
        DrawCoin(p);
    }
    return icon.save(args.at(1)) ? 0 : 1;
}
