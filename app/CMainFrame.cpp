#include "app/CMainFrame.h"

#include "app/PaperQuestions.h"
#include "app/ScaledViewHost.h"
#include "dialogs/CDialogBei.h"
#include "dialogs/CDialogDrillKinds.h"
#include "dialogs/CDialogTimeSet.h"
#include "dialogs/CHelpWindow.h"
#include "exam/CMyEdit.h"
#include "exam/CVemoraView.h"
#include "history/PupilName.h"
#include "media/Music.h"
#include "platform/AppDirectory.h"
#include "platform/MessageBox.h"
#include "platform/ShellOpen.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

CMainFrame::CMainFrame(AppSettings& settings) : m_settings(settings)
{
    // No document name is ever added; the pupil's name, once set, is.
    setWindowTitle(WindowTitle(StoredPupilName()));

    const QRect available = AvailableArea();
    if (FrameFits(available.size())) {
        m_view = new CVemoraView(settings, this);
        setCentralWidget(m_view);
    } else {
        m_smallScreen = true;
        m_view = new CVemoraView(settings);
        m_view->SetDrawnScaled(true);
        m_scaledHost = new ScaledViewHost(m_view, this);
        setCentralWidget(m_scaledHost);
    }
    m_view->OnCreate();
    connect(m_view, &CVemoraView::handedIn, this, [this](const HandIn& record) {
        if (FrameCommands* c = commands())
            c->Record(record);
    });
    connect(m_view, &CVemoraView::dropWanted, this,
            [this](bool* go) { *go = MayDropPaper(m_view->session()); });
    connect(m_view, &CVemoraView::handInWanted, this,
            [this](bool* go) { *go = MayHandIn(m_view->session()); });

    m_helpOpener = new DesktopOpener(this);
    connect(m_helpOpener, &DesktopOpener::finished, this, [this](bool opened) {
        if (!opened)
            ShowBuiltInHelp();
    });

    BuildMenus();
    BuildAccelerators();
    OnCreate();
}

// Destroys the commands before the window's children they work on.
CMainFrame::~CMainFrame() = default;

QString CMainFrame::WindowTitle(const QString& storedName)
{
    return storedName.isEmpty() ? QStringLiteral("Quorvale")
                                : QStringLiteral("Quorvale — ") + storedName;
}

FrameCommands* CMainFrame::commands(bool tell)
{
    if (!m_commandsTried) {
        m_commandsTried = true;
        m_commands = CreateFrameCommands({this, m_view, &m_settings, m_exam, m_classItemBefore});
    }
    if (m_commands == nullptr && tell && !m_commandsTold) {
        m_commandsTold = true;
        AfxMessageBox(QStringLiteral("成绩记录、错题练习、打印、口算题卡和口算练习现在用不了："
                                     "程序的文件缺失或已损坏。\n"
                                     "试卷照常批改和订正，只是成绩记不下来。\n"
                                     "文件：%1")
                          .arg(QDir::toNativeSeparators(FrameCommandsFile())));
    }
    return m_commands.get();
}

HistoryCommands* CMainFrame::history()
{
    FrameCommands* c = commands();
    return c != nullptr ? c->history() : nullptr;
}

PrintCommands* CMainFrame::printing()
{
    FrameCommands* c = commands();
    return c != nullptr ? c->printing() : nullptr;
}

DrillCommands* CMainFrame::drill()
{
    FrameCommands* c = commands();
    return c != nullptr ? c->drill() : nullptr;
}

ClassroomClient* CMainFrame::classroom()
{
    FrameCommands* c = commands();
    return c != nullptr ? c->classroom() : nullptr;
}

QPoint CMainFrame::CentredOrigin(QSize screen)
{
    // Signed arithmetic that truncates toward zero, also on a smaller screen.
    return QPoint((screen.width() - kFrameSize.width()) / 2,
                  (screen.height() - kFrameSize.height()) / 2);
}

QRect CMainFrame::ClientGeometry(QSize screen, QMargins frame, QSize largestClient)
{
    const QPoint outer = CentredOrigin(screen);
    const QSize client =
        (kFrameSize - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
            .boundedTo(largestClient);
    return QRect(outer + QPoint(frame.left(), frame.top()), client);
}

bool CMainFrame::FrameFits(QSize available)
{
    return available.width() >= kFrameSize.width() && available.height() >= kFrameSize.height();
}

QRect CMainFrame::ScaledClientGeometry(const QRect& available, QMargins frame, int menuBarHeight,
                                       int largestZoom)
{
    // The form is 4 x 3 by 250 x 250: at n/250 it is 4n x 3n whole pixels, so its right
    // and bottom edges fall on pixel boundaries.
    const QSize form = CVemoraView::kFormSize / 250;
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom() - menuBarHeight;
    const int n =
        std::max(1, std::min({roomWidth / form.width(), roomHeight / form.height(), largestZoom}));
    const QSize client(form.width() * n, menuBarHeight + form.height() * n);
    const QSize outer = client + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QPoint outerOrigin =
        available.topLeft() +
        QPoint((available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2);
    return QRect(outerOrigin + QPoint(frame.left(), frame.top()), client);
}

QRect CMainFrame::AvailableArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), kFrameSize);
}

void CMainFrame::OnCreate()
{
    if (m_scaledHost != nullptr) {
        // No window manager's frame is known yet; it is allowed for once it is.
        const QRect client =
            ScaledClientGeometry(AvailableArea(), QMargins(), menuBar()->sizeHint().height());
        resize(client.size());
        move(client.topLeft());
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen != nullptr ? screen->geometry().size() : kFrameSize;
    resize(kFrameSize);
    move(CentredOrigin(screenSize));
}

// Qt sizes the client area; a window manager adds its title bar and borders around it
// once the window is shown, which would push the bottom edge of a 768-pixel screen
// off. When the frame becomes known (or changes), the outer window is fitted again.
// Without a window manager there is no frame and nothing changes.
void CMainFrame::FitToWindowManagerFrame()
{
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame == m_fittedFrame)
        return;
    m_fittedFrame = frame;
    if (m_smallScreen || m_zoom != kOriginalZoom) {
        const QRect client =
            ScaledClientGeometry(AvailableArea(), frame, menuBar()->sizeHint().height(),
                                 m_smallScreen ? std::numeric_limits<int>::max() : m_zoom);
        resize(client.size());
        move(client.topLeft() - QPoint(frame.left(), frame.top()));
        return;
    }
    const QScreen* screen = this->screen();
    const QSize screenSize = screen != nullptr ? screen->geometry().size() : kFrameSize;
    // The view never grows beyond its form; the frame was fitted to it before showing.
    const QSize largest = CVemoraView::kFormSize + QSize(0, menuBar()->height());
    const QRect client = ClientGeometry(screenSize, frame, largest);
    resize(client.size());
    move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

int CMainFrame::LargestZoom() const
{
    const QRect client =
        ScaledClientGeometry(AvailableArea(), m_fittedFrame, menuBar()->sizeHint().height());
    return client.width() / (CVemoraView::kFormSize.width() / 250);
}

void CMainFrame::ZoomIn()
{
    SetZoom(std::min(m_zoom + kZoomStep, LargestZoom()));
}

void CMainFrame::ZoomOut()
{
    SetZoom(std::max(m_zoom - kZoomStep, kOriginalZoom));
}

void CMainFrame::ZoomReset()
{
    SetZoom(kOriginalZoom);
}

void CMainFrame::SetZoom(int zoom)
{
    // A screen too small for the frame already shows the form as large as it can.
    if (m_smallScreen)
        return;
    zoom = std::max(zoom, kOriginalZoom);
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    m_zoom = zoom;
    HostView(m_zoom != kOriginalZoom);
    // Fitted again from scratch, exactly as at start-up when back at the original size.
    const QMargins frame = m_fittedFrame;
    m_fittedFrame = QMargins(-1, -1, -1, -1);
    if (!isVisible() || frame.isNull()) {
        if (m_zoom == kOriginalZoom) {
            OnCreate();
            FitToForm();
        } else {
            const QRect client = ScaledClientGeometry(AvailableArea(), frame,
                                                      menuBar()->sizeHint().height(), m_zoom);
            resize(client.size());
            move(client.topLeft() - QPoint(frame.left(), frame.top()));
        }
    }
    FitToWindowManagerFrame();
    if (layout() != nullptr)
        layout()->activate();
}

void CMainFrame::HostView(bool scaled)
{
    if (m_smallScreen || scaled == (m_scaledHost != nullptr))
        return;
    QWidget* focus = m_view->focusWidget();
    if (scaled) {
        takeCentralWidget();
        m_view->setParent(nullptr);
        // The whole form from the scene's corner (it stood under the menu bar till now).
        m_view->setGeometry(QRect(QPoint(0, 0), CVemoraView::kFormSize));
        m_view->SetDrawnScaled(true);
        m_scaledHost = new ScaledViewHost(m_view, this);
        setCentralWidget(m_scaledHost);
    } else {
        m_scaledHost->proxy()->setWidget(nullptr); // hands the view back, not deleted
        m_scaledHost = nullptr;
        m_view->setParent(this);
        setCentralWidget(m_view); // deletes the host
        m_view->SetDrawnScaled(false);
        m_view->show();
    }
    if (layout() != nullptr)
        layout()->activate(); // the host knows its size, and its scale, at once
    if (focus != nullptr)
        focus->setFocus(Qt::OtherFocusReason);
}

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange) {
        // Maximised, the whole form is drawn as large as the window lets it, centred.
        const bool filled = (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
        HostView(filled || m_zoom != kOriginalZoom);
    }
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize)
        FitToWindowManagerFrame();
    return result;
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    if (MayDropPaper(m_view->session()))
        QMainWindow::closeEvent(e);
    else
        e->ignore();
}

void CMainFrame::SetAppCommands(std::function<void()> about, std::function<void()> fileNew)
{
    m_onAbout = std::move(about);
    m_onFileNew = std::move(fileNew);
}

QAction* CMainFrame::AddCommand(QMenu* menu, const QString& text, FrameCommands::Command command)
{
    return menu->addAction(text, this, [this, command] {
        if (FrameCommands* c = commands())
            c->Run(command);
    });
}

void CMainFrame::BuildMenus()
{
    using Command = FrameCommands::Command;
    CVemoraView* view = m_view;
    QMenu* exam = menuBar()->addMenu(QStringLiteral("考试(&V)"));
    m_exam = exam;
    for (const PaperKindRow& kind : PaperKinds())
        exam->addAction(QString::fromUtf16(kind.menuLabel), view, [view, type = kind.type] {
            if (MayDropPaper(view->session()))
                view->DealExam(type);
        });
    QAction* practice = AddCommand(exam, QStringLiteral("错题练习(&W)"), Command::Practice);
    // Looked up as the menu opens, so nothing is read at start-up.
    connect(exam, &QMenu::aboutToShow, this, [this, practice] {
        FrameCommands* c = commands(false);
        practice->setEnabled(c != nullptr && c->PracticeAvailable());
    });
    AddCommand(exam, QStringLiteral("智能练习(&A)"), Command::Adaptive);
    AddCommand(exam, QStringLiteral("自选练习(&C)..."), Command::Chosen);
    AddCorrectionsItem(exam);
    AddCommand(exam, QStringLiteral("成绩记录(&R)..."), Command::Records);
    AddPrintItems(exam); // the class item, where there is one, goes in before these
    AddCommand(exam, QStringLiteral("口算题卡(&M)..."), Command::DrillCards);
    AddCommand(exam, QStringLiteral("口算练习(&K)..."), Command::DrillPractice);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("参数设置(&S)"));
    settings->addAction(QStringLiteral("考试时间设置(&B)"), this, &CMainFrame::SetTimeLimit);
    settings->addAction(QStringLiteral("背景设置(C)"), this, &CMainFrame::SetBackground);
    settings->addAction(QStringLiteral("口算题型(&K)..."), this, &CMainFrame::SetDrillKinds);
    AddCommand(settings, QStringLiteral("学生姓名(&N)..."), Command::PupilName);
    settings->addSeparator();
    settings->addAction(QStringLiteral("放大(&I)"), this, &CMainFrame::ZoomIn)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    settings->addAction(QStringLiteral("缩小(&O)"), this, &CMainFrame::ZoomOut)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    settings->addAction(QStringLiteral("原始大小(&Z)"), this, &CMainFrame::ZoomReset)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(QStringLiteral("使用说明(&R)"), this, &CMainFrame::ShowHelp)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    help->addAction(QStringLiteral("关于(&A)..."), this, [this] {
        if (m_onAbout)
            m_onAbout();
    });
}

void CMainFrame::AddCorrectionsItem(QMenu* exam)
{
    // Ticked while the corrections are shown; choosing it again hides them. F5 is
    // none of the accelerator table's keys.
    exam->addSeparator();
    QAction* corrections = exam->addAction(QStringLiteral("显示订正(&D)"));
    corrections->setShortcut(QKeySequence(Qt::Key_F5));
    corrections->setCheckable(true);
    corrections->setEnabled(false);
    CVemoraView* view = m_view;
    connect(corrections, &QAction::triggered, view, &CVemoraView::ShowCorrections);
    connect(view, &CVemoraView::correctionsChanged, corrections, [view, corrections] {
        corrections->setEnabled(view->session().correctionsAvailable());
        corrections->setChecked(view->session().correctionsShown());
    });
}

void CMainFrame::AddPrintItems(QMenu* exam)
{
    // On the menu screen there is no paper to print: its three items wait for one. A
    // class set deals its own papers and is always there.
    using Command = FrameCommands::Command;
    m_classItemBefore = exam->addSeparator();
    QAction* print = AddCommand(exam, QStringLiteral("打印试卷(&P)..."), Command::PrintPaper);
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* preview = AddCommand(exam, QStringLiteral("打印预览(&Y)..."), Command::PreviewPaper);
    QAction* pdf = AddCommand(exam, QStringLiteral("导出PDF(&E)..."), Command::ExportPaperPdf);
    // The key of the paper on show explains its wrong questions unless this is unticked.
    QAction* explain = exam->addAction(QStringLiteral("答案附讲解(&J)"));
    explain->setCheckable(true);
    explain->setChecked(kExplainKeysAtStart);
    connect(explain, &QAction::toggled, this, [this](bool on) {
        if (FrameCommands* c = commands())
            c->SetExplainKeys(on);
    });
    AddCommand(exam, QStringLiteral("打印一套试卷(&T)..."), Command::PrintSet);
    const auto update = [this, print, preview, pdf] {
        const bool paper = m_view->paperOnShow();
        for (QAction* item : {print, preview, pdf})
            item->setEnabled(paper);
    };
    update();
    connect(exam, &QMenu::aboutToShow, this, update);
    connect(m_view, &CVemoraView::paperDealt, this, update);
    connect(m_view, &CVemoraView::menuScreenShown, this, update);
}

void CMainFrame::BuildAccelerators()
{
    // The window's accelerator table. Only "new" has work to do; open and save have
    // no document data to read or write, and the edit and pane keys have no command,
    // so they do nothing, also inside an answer box.
    const auto addAccelerator = [this](const QList<QKeySequence>& keys,
                                       std::function<void()> command) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [command] {
            if (command)
                command();
        });
        addAction(action);
    };
    addAccelerator({QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] {
        if (m_onFileNew)
            m_onFileNew();
    });
    addAccelerator({QKeySequence(Qt::CTRL | Qt::Key_O)}, {});
    addAccelerator({QKeySequence(Qt::CTRL | Qt::Key_S)}, {});
    addAccelerator(InertAcceleratorKeys(), {});
}

void CMainFrame::FitToForm()
{
    if (m_scaledHost != nullptr)
        return; // already sized to the form, drawn smaller
    if (layout() != nullptr)
        layout()->activate(); // the view's size is known only once laid out
    const int extraWidth = std::max(0, m_view->width() - CVemoraView::kFormSize.width());
    const int extraHeight = std::max(0, m_view->height() - CVemoraView::kFormSize.height());
    if (extraWidth > 0 || extraHeight > 0)
        resize(width() - extraWidth, height() - extraHeight);
}

void CMainFrame::ShowHelp()
{
    // The built-in help already open comes forward at once; a request on its way to the
    // desktop is not asked twice.
    if (m_helpWindow != nullptr) {
        ShowBuiltInHelp();
        return;
    }
    if (m_helpOpener->busy())
        return;
    const QString helpFile = AppFilePath(QStringLiteral("help.chm"));
    if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile()) {
        ShowBuiltInHelp();
        return;
    }
    m_helpOpener->open(helpFile, QStringLiteral("application/vnd.ms-htmlhelp"));
}

void CMainFrame::ShowBuiltInHelp()
{
    // No viewer for CHM files on this desktop, none that starts, or no help file: the same
    // pages, built in.
    if (m_helpWindow == nullptr)
        m_helpWindow = new CHelpWindow(this);
    m_helpWindow->ShowContents();
}

void CMainFrame::SetTimeLimit()
{
    // Stored and saved on "确定", before the dialog closes. A countdown already running
    // keeps its time; the new limit starts with the next paper.
    CDialogTimeSet dialog(m_settings, this);
    connect(&dialog, &CDialogTimeSet::confirmed, this, [this](bool limitOn, int minutes) {
        m_settings.isTimer = limitOn ? 1 : 0;
        m_settings.timerMinutes = minutes;
        SaveSettingsOrTell(m_settings);
    });
    dialog.exec();
    m_view->RepaintPaper();
}

void CMainFrame::SetBackground()
{
    // The picture choice is stored and saved on "确定"; the music follows each click on
    // its switch at once and is saved then, so "取消" leaves it as the last click did.
    CDialogBei dialog(m_settings, this);
    connect(&dialog, &CDialogBei::pictureConfirmed, this, [this](bool rotating, int picture) {
        m_settings.autoSet = rotating ? 1 : 0;
        m_settings.picIndex = picture;
        SaveSettingsOrTell(m_settings);
    });
    connect(&dialog, &CDialogBei::musicSwitched, this, [this](bool on) {
        m_settings.musicOn = on ? 1 : 0;
        if (on)
            StartMusic();
        else
            StopMusic();
        SaveSettingsOrTell(m_settings);
    });
    dialog.exec();
    // Whatever the answer: a fixed choice shows at once, a rotating one from the next paper.
    m_view->ApplyBackground();
}

void CMainFrame::SetDrillKinds()
{
    // Stored and saved on "确定", into the range and the thirteen switches only.
    CDialogDrillKinds dialog(m_settings, this);
    connect(&dialog, &CDialogDrillKinds::confirmed, this,
            [this](int range, const std::array<int, kDrillKindCount>& switches) {
                m_settings.drillRange = range;
                m_settings.drillKinds = switches;
                SaveSettingsOrTell(m_settings);
            });
    dialog.exec();
}
