// Linked into a test build of the program (main.cpp and this), never into the program
// users get. Right after the first frame it writes which of the libraries kept off the
// start-up are mapped; then, once the work queued after the first frame has run, it hands
// in two papers as a pupil would and writes what is mapped then; then it opens "成绩记录"
// twice and writes what is mapped after that, and everything it was told, and quits.
// tst_startup reads the lines.

#include "app/CMainFrame.h"
#include "exam/CVemoraView.h"
#include "platform/MessageBox.h"
#include "questions/Question.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {
void Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Each library of ours and Qt's that the start-up must not load, as mapped now.
void SayMapped(const QString& when)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        Say(QStringLiteral("no maps"));
        return;
    }
    const QString text = QString::fromUtf8(maps.readAll());
    for (const char* library :
         {"libQt6Sql.so", "libQt6PrintSupport.so", "libQt6Charts.so", "libQt6Network.so",
          "libqt6keychain.so", "libquorvale_commands.so", "libquorvale_windows.so"}) {
        if (text.contains(QLatin1String(library)))
            Say(when + QLatin1Char(' ') + QLatin1String(library));
    }
}

CMainFrame* MainFrame()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<CMainFrame*>(widget))
            return frame;
    }
    return nullptr;
}

void HandInTwoPapers()
{
    CMainFrame* frame = MainFrame();
    if (frame == nullptr) {
        Say(QStringLiteral("no main window"));
        QCoreApplication::exit(1);
        return;
    }
    for (const ExamType type : {ExamType::Length, ExamType::Weight}) {
        frame->view()->DealExam(type);
        frame->view()->HandIn();
    }
    SayMapped(QStringLiteral("after"));
    // As the menu item runs it; the second time finds the window or the module refused.
    if (FrameCommands* commands = frame->commands()) {
        for (int i = 0; i < 2; ++i)
            commands->Run(FrameCommands::Command::Records);
    }
    SayMapped(QStringLiteral("records"));
    Say(QStringLiteral("done"));
    QCoreApplication::quit();
}

class FirstFrameProbe final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!m_seen && e->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed()) {
                m_seen = true;
                // The frame is painted while the expose is handled: right after it.
                QMetaObject::invokeMethod(this, &FirstFrameProbe::AtFirstFrame,
                                          Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void AtFirstFrame()
    {
        SayMapped(QStringLiteral("first-frame"));
        Say(QStringLiteral("frame"));
        SetMessageBoxHandler([](const MessageBoxRequest& box) {
            Say(QStringLiteral("told ") + QString(box.text).replace(QLatin1Char('\n'), u' '));
        });
        SetQuestionBoxHandler([](const MessageBoxRequest&) { return true; });
        // After what the application queued for after the first frame.
        QTimer::singleShot(50, QCoreApplication::instance(), &HandInTwoPapers);
    }

    bool m_seen = false;
};

void InstallFirstFrameProbe()
{
    QCoreApplication::instance()->installEventFilter(
        new FirstFrameProbe(QCoreApplication::instance()));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameProbe)
