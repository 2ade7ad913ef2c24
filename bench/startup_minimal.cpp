// The yardstick of the start-up benchmark: the least the menu screen's first frame
// needs. A 1024 x 768 main window with the program's three Chinese menu titles in the
// program's menu font that shows the menu screen's picture, background/main.jpg beside
// it, decoded before the window shows and drawn as it is (it has the window's size, so
// nothing is scaled). Its ticks repaint the countdown's corner of the picture.

#include "startup_probe.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {
class PictureArea final : public QWidget
{
public:
    explicit PictureArea(QImage picture) : m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        const QRect area = e->rect();
        QPainter(this).drawImage(area.topLeft(), m_picture, area);
    }

private:
    QImage m_picture;
};

PictureArea* g_area = nullptr;
} // namespace

void ProbeShowPaper() {}

void ProbeTick()
{
    // Where the program's countdown stands.
    if (g_area != nullptr)
        g_area->update(QRect(100, 10, 100, 30));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The program's face for its menus, so that they are the same pixels.
    QFont menuFont(QStringLiteral("WenQuanYi Micro Hei"), 10);
    menuFont.setStyleHint(QFont::SansSerif);
    QApplication::setFont(menuFont);
    QImage picture(QApplication::applicationDirPath() + QStringLiteral("/background/main.jpg"));
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvale"));
    window.menuBar()->addMenu(QStringLiteral("考试(&V)"));
    window.menuBar()->addMenu(QStringLiteral("参数设置(&S)"));
    window.menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    g_area = new PictureArea(std::move(picture));
    window.setCentralWidget(g_area);
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
