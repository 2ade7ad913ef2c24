// The yardstick of the start-up benchmark: an empty 1024 x 768 main window with the
// program's three Chinese menu titles, and nothing else.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorvale"));
    window.menuBar()->addMenu(QStringLiteral("考试(&V)"));
    window.menuBar()->addMenu(QStringLiteral("参数设置(&S)"));
    window.menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    window.resize(1024, 768);
    window.show();
    return QApplication::exec();
}
