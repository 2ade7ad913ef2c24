// The yardstick of the start-up benchmark: a 1024 x 768 main window with the program's
// three Chinese menu titles that shows the menu screen's picture, background/main.jpg
// beside it, decoded before the window shows and painted stretched over the client area.

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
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
    void paintEvent(QPaintEvent*) override
    {
        if (m_scaled.size() != size())
            m_scaled = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter(this).drawImage(0, 0, m_scaled);
    }

private:
    QImage m_picture;
    QImage m_scaled;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QImage picture(QApplication::applicationDirPath() + QStringLiteral("/background/main.jpg"));
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvale"));
    window.menuBar()->addMenu(QStringLiteral("考试(&V)"));
    window.menuBar()->addMenu(QStringLiteral("参数设置(&S)"));
    window.menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    window.setCentralWidget(new PictureArea(std::move(picture)));
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
