/*
 * Drives the one running application object through its window, menus, keys and start-up effects.
 * main prepares a temporary program folder, a fixed random seed and the application, then hands
 * application and folder to the test object. The slots share one frame and one view, so a dealt
 * paper or typed text stays for those that follow, and a slot that needs a certain paper deals it
 * first. Modal boxes are answered by a zero timer queued before the call that opens them, since
 * that call returns only when the box closes.
 */
#include "TestFiles.h"
#include "app/AfterFirstFrame.h"
#include "app/CMainFrame.h"
#include "app/CVemoraApp.h"
#include "app/WidgetMessageBox.h"
#include "dialogs/CAboutDlg.h"
#include "exam/CVemoraView.h"
#include "platform/AppDirectory.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <memory>

// The real application object runs its start-up once for the whole test program,
// in a private program folder.
class TestAppShell : public QObject
{
    Q_OBJECT

public:
    TestAppShell(CVemoraApp& app, const QString& folder) : m_app(app), m_folder(folder) {}

private Q_SLOTS:
    // Qt Test runs these slots in the order declared here, so moving one changes the state of the
    // shared frame when it begins. A slot ending in _data fills the table for its namesake.
    void centredOrigin_data();
    void centredOrigin();
    void clientGeometry_data();
    void clientGeometry();
    void frameHasCaptionMenusAndNoBars();
    void menuItems_data();
    void menuItems();
    void startUpCreatesNoSettingsFile();
    void newDocumentKeepsTheBoxes();
    void openAndSaveTouchNoFile();
    void editKeysInABoxChangeNothing();
    void aboutBoxNamesProgramAndVersion();
    void qtsOwnTextsAreChinese();
    void chromeDrawsInTheClearSans();
    void afterFirstFrameRunsOnceTheWindowIsExposed_data();
    void afterFirstFrameRunsOnceTheWindowIsExposed();
    // Last: a box over the frame moves the offscreen platform's window frame.
    void messageBoxShowsItsWholeCaption_data();
    void messageBoxShowsItsWholeCaption();

private:
    // Both accessors dereference what start-up made, so they hold only after InitInstance has
    // succeeded; main builds the test object after that check.
    CMainFrame& frame() { return *m_app.mainFrame(); }
    CVemoraView& view() { return *frame().view(); }
    QAction* findMenuAction(const QString& menu, const QString& item);

    CVemoraApp& m_app;
    QString m_folder;
};

// The origin is half of what the screen has left beside 1024 by 768: for 1920x1080 that is (1920 -
// 1024) / 2 = 448 and (1080 - 768) / 2 = 156. A smaller screen gives a negative origin, so the
// window hangs over opposite edges alike.
void TestAppShell::centredOrigin_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(448, 156);
    QTest::newRow("1366x768") << QSize(1366, 768) << QPoint(171, 0);
    QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(0, 0);
    QTest::newRow("800x600, beyond the edges") << QSize(800, 600) << QPoint(-112, -84);
    // A leftover of 1 pixel halves to 0, and so does the -1 of the next row; rounding down instead
    // would put that window at -1.
    QTest::newRow("odd sizes truncate") << QSize(1025, 769) << QPoint(0, 0);
    QTest::newRow("odd, smaller") << QSize(1023, 767) << QPoint(0, 0);
}

void TestAppShell::centredOrigin()
{
    QFETCH(QSize, screen);
    QFETCH(QPoint, origin);
    QCOMPARE(CMainFrame::CentredOrigin(screen), origin);
}

// The expected client starts at the centred origin plus the left and top margins. Its size is 1024
// by 768 less the margins, then cut to the largest size: with openbox, 1024 - 1 - 1 = 1022 becomes
// 1000, while 768 - 20 - 5 = 743 stays, being under 772.
void TestAppShell::clientGeometry_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("largest");
    QTest::addColumn<QRect>("client");

    const QSize form(1000, 772); // the form and a menu bar of 22 pixels
    const QMargins openbox(1, 20, 1, 5);
    QTest::newRow("no window manager")
        << QSize(1366, 768) << QMargins() << form << QRect(171, 0, 1000, 768);
    QTest::newRow("openbox, 1366x768, bottom edge on the screen")
        << QSize(1366, 768) << openbox << form << QRect(172, 20, 1000, 743);
    QTest::newRow("openbox, 1024x768")
        << QSize(1024, 768) << openbox << form << QRect(1, 20, 1000, 743);
    QTest::newRow("thick frame, 1920x1080")
        << QSize(1920, 1080) << QMargins(4, 30, 4, 4) << form << QRect(452, 186, 1000, 734);
    QTest::newRow("800x600, beyond the edges")
        << QSize(800, 600) << openbox << form << QRect(-111, -64, 1000, 743);
    // A largest size above what the frame leaves must not widen the client: 1100 by 900 still
    // gives 1022 by 743.
    QTest::newRow("fitting only narrows")
        << QSize(1366, 768) << openbox << QSize(1100, 900) << QRect(172, 20, 1022, 743);
}

// The outer window, title bar and borders included, is 1024 x 768 and centred by
// that size before it is fitted to the form.
void TestAppShell::clientGeometry()
{
    QFETCH(QSize, screen);
    QFETCH(QMargins, frame);
    QFETCH(QSize, largest);
    QFETCH(QRect, client);
    QCOMPARE(CMainFrame::ClientGeometry(screen, frame, largest), client);
}

void TestAppShell::messageBoxShowsItsWholeCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("time is up") << QStringLiteral("Quorvale") << QStringLiteral("答题时间到了！");
    QTest::newRow("picture error") << QStringLiteral("CPicture Error")
                                   << QStringLiteral("无法打开图片文件“a.jpg”：文件不存在。");
}

// However short the text, the box is wide enough for its caption in a bold title font
// and the title bar's buttons.
void TestAppShell::messageBoxShowsItsWholeCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(caption) + 100;
    int width = 0;
    // Fires inside the box's own event loop, while the box is up and can be measured; accept()
    // then lets the call below return. The captured width is still alive, as that call has not
    // returned yet.
    QTimer::singleShot(0, [&width] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            box->accept();
        }
    });
    // Called directly because main replaces the usual handler with one that shows nothing.
    ShowWidgetMessageBox(MessageBoxRequest{text, caption, MessageIcon::Information, {}});
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
}

void TestAppShell::frameHasCaptionMenusAndNoBars()
{
    QCOMPARE(frame().windowTitle(), QStringLiteral("Quorvale"));
    QVERIFY(frame().isVisible());
    QVERIFY(frame().findChildren<QToolBar*>().isEmpty());
    QVERIFY(frame().findChildren<QStatusBar*>().isEmpty());
    // The offscreen platform draws a frame of its own, as a window manager would: the
    // outer window is 768 high and centred as 1024 wide; the client is fitted to the form.
    const QRect outer = frame().frameGeometry();
    QCOMPARE(outer.height(), 768);
    QCOMPARE(outer.topLeft(), CMainFrame::CentredOrigin(frame().screen()->geometry().size()));
    QCOMPARE(frame().width(), 1000);
    QCOMPARE(frame().centralWidget(), &view());

    QStringList titles;
    for (QAction* menu : frame().menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("考试(&V)"), QStringLiteral("参数设置(&S)"),
                                  QStringLiteral("帮助(&H)")}));
}

// Looks one level deep and compares whole texts, mnemonic marks such as (&V) included, so a caller
// must spell both names exactly as the menus do. Gives nullptr when either name is not found.
QAction* TestAppShell::findMenuAction(const QString& menu, const QString& item)
{
    for (QAction* top : frame().menuBar()->actions()) {
        if (top->text() != menu || top->menu() == nullptr)
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == item)
                return action;
        }
    }
    return nullptr;
}

void TestAppShell::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title"); // the paper it deals, if any
    const QString exam = QStringLiteral("考试(&V)");
    QTest::newRow("currency") << exam << QStringLiteral("货币单位换算")
                              << QStringLiteral("货币单位换算评测题");
    QTest::newRow("length") << exam << QStringLiteral("长度单位换算")
                            << QStringLiteral("长度单位换算评测题");
    QTest::newRow("area") << exam << QStringLiteral("面积单位换算")
                          << QStringLiteral("面积单位换算评测题");
    QTest::newRow("volume") << exam << QStringLiteral("体积单位换算")
                            << QStringLiteral("体积单位换算评测题");
    QTest::newRow("weight") << exam << QStringLiteral("重量单位换算")
                            << QStringLiteral("重量单位换算评测题");
    const QString settings = QStringLiteral("参数设置(&S)");
    QTest::newRow("time") << settings << QStringLiteral("考试时间设置(&B)") << QString();
    QTest::newRow("background") << settings << QStringLiteral("背景设置(C)") << QString();
    const QString help = QStringLiteral("帮助(&H)");
    QTest::newRow("manual") << help << QStringLiteral("使用说明(&R)") << QString();
    QTest::newRow("about") << help << QStringLiteral("关于(&A)...") << QString();
}

// Rows without a title are only looked up and checked to be enabled; the others are triggered too.
// The paper is dealt before trigger() returns, so the session can be read straight away, and the
// view's menu screen must have made way for it.
void TestAppShell::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, title);
    QAction* action = findMenuAction(menu, item);
    QVERIFY(action != nullptr);
    QVERIFY(action->isEnabled());
    if (!title.isEmpty()) {
        action->trigger();
        QCOMPARE(view().session().title(), title);
        QVERIFY(!view().menuScreen().isVisible());
    }
}

// Lists the files directly inside the folder and leaves subfolders out. The menu test before this
// one has already dealt papers, so dealing must not write a file here either.
void TestAppShell::startUpCreatesNoSettingsFile()
{
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList());
}

// The typed 42 is the marker: a Ctrl+N that rebuilt or cleared the boxes would lose it, and one
// that added a second set would raise the count above kBoxCount.
void TestAppShell::newDocumentKeepsTheBoxes()
{
    view().DealExam(ExamType::Length);
    view().box(0).setText(QStringLiteral("42"));
    frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame()));

    QTest::keySequence(&frame(), QKeySequence(Qt::CTRL | Qt::Key_N));

    QCOMPARE(view().findChildren<CMyEdit*>().size(), CVemoraView::kBoxCount);
    QCOMPARE(view().box(0).text(), QStringLiteral("42"));
    QCOMPARE(frame().windowTitle(), QStringLiteral("Quorvale"));
}

// Presses Ctrl+O and Ctrl+S, then looks for what they might leave behind: a file, hidden ones
// included, or a dialog still open.
void TestAppShell::openAndSaveTouchNoFile()
{
    frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame()));
    QTest::keySequence(&frame(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QTest::keySequence(&frame(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// The set-up makes a working key visible. With 35 selected in the box and 7 on the clipboard, a
// paste would turn the text into 7, a cut would empty it, and a copy or cut would put 35 on the
// clipboard.
void TestAppShell::editKeysInABoxChangeNothing()
{
    view().DealExam(ExamType::Currency);
    frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame()));
    CMyEdit& edit = view().box(0);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("35"));
    QApplication::clipboard()->setText(QStringLiteral("7"));
    edit.selectAll();
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_V),
          QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Z),
          QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}) {
        QTest::keySequence(&edit, keys);
        QCOMPARE(edit.text(), QStringLiteral("35"));
    }
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7")); // nothing copied
}

// The labels are read while the box is open, for trigger() blocks until the timer's function
// accepts it. If no about box comes up, the gathered text stays empty and both checks fail.
void TestAppShell::aboutBoxNamesProgramAndVersion()
{
    QString shown;
    QTimer::singleShot(0, this, [&shown] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (about == nullptr)
            return;
        for (const QLabel* label : about->findChildren<QLabel*>())
            shown += label->text() + QLatin1Char('\n');
        about->accept();
    });
    findMenuAction(QStringLiteral("帮助(&H)"), QStringLiteral("关于(&A)..."))->trigger();
    QVERIFY(shown.contains(QStringLiteral("Quorvale")));
    QVERIFY(shown.contains(QStringLiteral("1.0.0.1")));
}

// Start-up loads Qt's Chinese, whatever the locale: the time-up box's button and the
// answer box's right-click menu speak it.
void TestAppShell::qtsOwnTextsAreChinese()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Quorvale"),
                    QStringLiteral("答题时间到了！"), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));

    view().DealExam(ExamType::Length);
    // The menu is the caller's to delete, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view().box(0).createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // Without the key shown after a tab and the "(&U)" of the mnemonic.
        QString text = action->text().section(QLatin1Char('\t'), 0, 0);
        // A text made of "撤消(&U)", a tab and "Ctrl+Z" comes out as "撤消"; otherwise the Latin
        // letters of the shortcut would fail the last check.
        text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        texts << text;
    }
    // The count also keeps the loop below from passing on an empty list.
    QCOMPARE(texts.size(), 7);
    QCOMPARE(texts.first(), QStringLiteral("撤消"));
    for (const QString& text : texts)
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
}

// QFontInfo reports the font actually matched, not the family asked for, so this also fails where
// the font is not installed and another takes its place.
void TestAppShell::chromeDrawsInTheClearSans()
{
    const QString face = QStringLiteral("WenQuanYi Micro Hei");
    QCOMPARE(QFontInfo(frame().menuBar()->font()).family(), face);
    QMessageBox box;
    QCOMPARE(QFontInfo(box.font()).family(), face);
    QCOMPARE(QFontInfo(view().font()).family(), face); // the countdown's text
}

void TestAppShell::afterFirstFrameRunsOnceTheWindowIsExposed_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("after a moment, as the music") << 20;
}

// The window starts hidden, so the first round of events must run nothing. Showing it exposes it,
// and the function must then run exactly once with the window still exposed, whether at once or 20
// ms later.
void TestAppShell::afterFirstFrameRunsOnceTheWindowIsExposed()
{
    QFETCH(int, delayMs);
    QWindow window;
    window.resize(200, 100);
    int runs = 0;
    bool exposedWhenRun = false;
    new AfterFirstFrame(
        &window,
        [&] {
            ++runs;
            exposedWhenRun = window.isExposed();
        },
        delayMs);
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0); // nothing before the window is on the screen

    window.show();
    QTRY_COMPARE(runs, 1);
    QVERIFY(exposedWhenRun);
    // Later exposes bring nothing more.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

// The order matters. The folder is set and filled and the seed fixed before the application
// exists, so start-up already works with them; the silent message handler goes in once start-up is
// over. The folder object is declared first and so destroyed last, after the application that uses
// it.
int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    OverrideAppDirectory(folder.path());
    writeEmptyBackgrounds(folder.path()); // a missing picture would show a real box
    CrtFixStartSeed(20240901);            // the same papers on every run
    CVemoraApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    // No test may block on a real message box.
    SetMessageBoxHandler([](const MessageBoxRequest&) {});
    TestAppShell test(app, folder.path());
    // qExec gives the number of failed tests; ExitInstance receives it, and its result becomes the
    // exit code.
    const int failures = QTest::qExec(&test, argc, argv);
    return app.ExitInstance(failures);
}

#include "tst_appshell.moc"
