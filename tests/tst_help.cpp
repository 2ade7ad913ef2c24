/*
 * Checks the help in both of its forms, the compiled help.chm and the pages built into the
 * program, and which of the two a request for help opens. The compiled file is unpacked once and
 * compared with its sources, its contents list and its links. For the opening tests a private XDG
 * tree and a private PATH stand in for the desktop, so each test decides which viewers are
 * registered and how xdg-mime answers. A CMainFrame is then asked for help, and the test looks at
 * either the note left by a fake viewer or the help window. Both temporary folders are shared by
 * all tests, so init() clears the private one between them.
 */
#include "ExamTestSupport.h"
#include "TestFiles.h"
#include "app/CMainFrame.h"
#include "dialogs/CHelpWindow.h"
#include "platform/ShellOpen.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextTable>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using Files = QMap<QString, QString>; // path under the private XDG root -> content

// initTestCase() runs once and init() before every test, including each row of a test with data.
// Lasting state belongs in the first, and what a row may change, such as PATH or the registered
// viewers, is reset in the second.
class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void chmHoldsExactlyTheSources();
    void projectNamesEveryPage();
    void contentsAreGbkAndListEveryPageByItsTitle();
    void linksOfTheCompiledPagesResolve_data();
    void linksOfTheCompiledPagesResolve();

    void helpOpensWhereTheDesktopSays_data();
    void helpOpensWhereTheDesktopSays();
    void windowTurnsWhileTheDesktopIsAsked();
    void builtInHelpComesForwardOnItsPage();
    void builtInContentsAndLinksLeadToEveryPage();
    void unitsPageIsTheProgramsTable();
    void unitNamesInTablesKeepTogether_data();
    void unitNamesInTablesKeepTogether();
    void f1OpensTheHelp();

private:
    QString xdg(const QString& path) const { return m_xdg.filePath(path); }
    void writeFiles(const Files& files);
    void writeScript(const QString& path, const QString& body);

    QString m_realPath;    // PATH as the test started
    QString m_realXdgMime; // the installed xdg-mime

    // The unpacked help.chm. It is filled once in initTestCase() and only read afterwards.
    QTemporaryDir m_extracted;
    // Root of the private desktop: data and config stand for the user's folders, sys and sysconfig
    // for the system's, and bin holds programs that hide the installed ones.
    QTemporaryDir m_xdg;
};

namespace {
// The two paths come from the build as macros, so the tests find the sources and the compiled file
// whatever folder they run in.
const QString kSources = QStringLiteral(QUORVALE_HELP_SOURCES);
const QString kCompiled = QStringLiteral(QUORVALE_HELP_CHM);
const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");

// A desktop entry named "CHM viewer" that runs the given program on the file.
QString ViewerEntry(const QString& program, const QString& extra)
{
    // arg() replaces %1 and leaves %f alone, which the desktop later fills with the file. The
    // extra lines are added after that step, so they land at the end of the [Desktop Entry] group
    // as they stand.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=CHM viewer\nExec=%1 %f\n")
               .arg(program) +
           extra;
}

// Gives bare names from the top folder, sorted, so the result can be compared directly with a list
// that a test has sorted itself.
QStringList SourceFiles(const QStringList& patterns)
{
    return QDir(kSources).entryList(patterns, QDir::Files, QDir::Name);
}

QStringList Pages()
{
    return SourceFiles({QStringLiteral("*.html")});
}

QString PageTitle(const QString& html)
{
    // A page without a title gives an empty string, which the link test checks for.
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(html).captured(1);
}

QString Utf8File(const QString& path)
{
    return QString::fromUtf8(readFile(path));
}

// Every href and src of a page, in order.
QStringList Links(const QString& html)
{
    // Finds values in double quotes only, so the pages have to write their links that way to be
    // checked.
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QStringList links;
    for (const QRegularExpressionMatch& m : link.globalMatch(html))
        links << m.captured(1);
    return links;
}

// The (name, page) entries of a CHM contents file, in order.
QList<std::pair<QString, QString>> ContentsEntries(const QString& hhc)
{
    // An entry is found when its Name is followed directly by its Local, with nothing but white
    // space between. A page listed in another form would be missing from the result and show up
    // when the list is compared with Pages().
    static const QRegularExpression entry(
        QStringLiteral("<param name=\"Name\" value=\"([^\"]*)\">\\s*"
                       "<param name=\"Local\" value=\"([^\"]*)\">"));
    QList<std::pair<QString, QString>> entries;
    for (const QRegularExpressionMatch& m : entry.globalMatch(hhc))
        entries.append({m.captured(1), m.captured(2)});
    return entries;
}

} // namespace

void TestHelp::initTestCase()
{
    const QString extract = QStandardPaths::findExecutable(QStringLiteral("extract_chmLib"));
    QVERIFY2(!extract.isEmpty(),
             "extract_chmLib is missing; scripts/install-deps.sh test installs libchm-bin");
    QProcess process;
    process.start(extract, {kCompiled, m_extracted.path()});
    QVERIFY(process.waitForFinished(60000));
    // The exit code means something only after a normal exit, so the way the process ended is
    // checked first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // Nothing of the machine's desktop but its MIME database, which tells a .chm file
    // for what it is: every test says which applications exist.
    QVERIFY(QDir().mkpath(xdg(QStringLiteral("sys"))));
    QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), xdg(QStringLiteral("sys/mime"))));
    // The variables are set in the test's own environment, from which the frame and the xdg tools
    // it starts inherit them. The user's folders take precedence over the system's, which one of
    // the rows below relies on.
    qputenv("XDG_DATA_HOME", xdg(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", xdg(QStringLiteral("sys")).toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", xdg(QStringLiteral("sysconfig")).toUtf8());

    // xdg-utils answer as on a plain X session without a desktop environment of its own:
    // a display to open files on, no session bus to ask.
    m_realXdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    QVERIFY2(!m_realXdgMime.isEmpty(),
             "xdg-mime is missing; scripts/install-deps.sh installs xdg-utils");
    qputenv("DISPLAY", ":99999");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + xdg(QStringLiteral("no-bus")).toUtf8());
    // Kept before init() first changes PATH, so that each init() can build a fresh value from it
    // instead of adding to the last one.
    m_realPath = qEnvironmentVariable("PATH");
}

void TestHelp::init()
{
    // Removes sys/applications but not sys itself, which holds the link to the MIME database made
    // once in initTestCase(). A folder that does not exist counts as removed, so the first run
    // passes too.
    for (const QString& folder :
         {QStringLiteral("data"), QStringLiteral("sys/applications"), QStringLiteral("config"),
          QStringLiteral("sysconfig"), QStringLiteral("program"), QStringLiteral("bin")})
        QVERIFY(QDir(xdg(folder)).removeRecursively());
    // A note left by an earlier row would look as if the viewer had run in this one.
    QFile::remove(xdg(QStringLiteral("opened")));
    // The xdg tools choose desktop-specific ways by this variable; without it they take the
    // generic one.
    qunsetenv("XDG_CURRENT_DESKTOP");
    // Programs a test puts in bin/ come before the installed ones.
    QVERIFY(QDir().mkpath(xdg(QStringLiteral("bin"))));
    qputenv("PATH", (xdg(QStringLiteral("bin")) + u':' + m_realPath).toUtf8());
}

void TestHelp::writeScript(const QString& path, const QString& body)
{
    writeFiles({{path, QStringLiteral("#!/bin/sh\n") + body}});
    // The script is written first and then made executable for its owner, with the other
    // permissions kept. Without that bit it could not be started from PATH.
    QVERIFY(QFile::setPermissions(xdg(path), QFile::permissions(xdg(path)) | QFile::ExeOwner));
}

void TestHelp::writeFiles(const Files& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Creates the folders above the file first, since init() has removed most of them and
        // opening a file for writing does not create them.
        QVERIFY(QDir().mkpath(QFileInfo(xdg(it.key())).path()));
        writeFile(xdg(it.key()), it.value().toUtf8());
    }
}

void TestHelp::chmHoldsExactlyTheSources()
{
    // The compiler adds its own system files ("#…", "$…") and a note about itself.
    QStringList extracted;
    QDirIterator it(m_extracted.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(m_extracted.path()).relativeFilePath(it.next());
        if (!name.startsWith(u'#') && !name.startsWith(u'$') &&
            name != QLatin1String("_#_README_#_"))
            extracted << name;
    }
    // A directory iterator promises no order, so the list is sorted to match the sorted sources.
    extracted.sort();
    // The project file help.hhp is left out because it steers the compiler and is not packed into
    // the result.
    const QStringList sources =
        SourceFiles({QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.hhc")});
    // Guards the comparison below: two empty lists would be equal and prove nothing.
    QVERIFY(sources.contains(QStringLiteral("index.html")));
    QCOMPARE(extracted, sources);
    for (const QString& name : sources) {
        // Compares bytes rather than text, so a change of encoding or line ends counts as a
        // difference too.
        QVERIFY2(readFile(m_extracted.filePath(name)) == readFile(kSources + u'/' + name),
                 qPrintable(QString(name + QStringLiteral(" differs from its source: run "
                                                          "res/make_help_chm.sh and commit "
                                                          "help.chm"))));
    }
}

void TestHelp::projectNamesEveryPage()
{
    QStringDecoder gbk("GBK");
    // The decoder's result is evaluated lazily. Storing it in a QString runs the decoding, and
    // only then does hasError() speak for these bytes.
    const QString project = gbk(readFile(kSources + QStringLiteral("/help.hhp")));
    QVERIFY(!gbk.hasError());
    const QStringList lines = project.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& option :
         {QStringLiteral("Compiled file=help.chm"), QStringLiteral("Contents file=help.hhc"),
          QStringLiteral("Default topic=index.html"), QStringLiteral("Language=0x804")})
        QVERIFY2(lines.contains(option), qPrintable(option));
    // Takes everything after the [FILES] line as file names, so that section has to come last.
    // Were the line missing, indexOf would give -1 and the whole project would be kept, which
    // cannot equal the list of sources.
    QStringList listed = lines.mid(lines.indexOf(QStringLiteral("[FILES]")) + 1);
    listed.sort();
    QCOMPARE(listed, SourceFiles({QStringLiteral("*.html"), QStringLiteral("*.css")}));
}

void TestHelp::contentsAreGbkAndListEveryPageByItsTitle()
{
    const QByteArray bytes = readFile(m_extracted.filePath(QStringLiteral("help.hhc")));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text itself is not used; the conversion is there to set the decoder's error state.
    // Chinese titles in GBK are expected to break the UTF-8 rules, so here an error is the good
    // outcome.
    const QString asUtf8 = utf8(bytes);
    QVERIFY2(utf8.hasError(), "help.hhc reads as UTF-8; CHM viewers read it as GBK");
    QStringDecoder gbk("GBK");
    const QString hhc = gbk(bytes);
    QVERIFY(!gbk.hasError());

    const auto entries = ContentsEntries(hhc);
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first().second, QStringLiteral("index.html"));
    QStringList pages;
    for (const auto& [name, page] : entries) {
        QVERIFY2(QFile::exists(m_extracted.filePath(page)), qPrintable(page));
        // The list is in GBK and the pages are in UTF-8, so names and titles are compared as
        // decoded strings.
        QCOMPARE(name, PageTitle(Utf8File(m_extracted.filePath(page))));
        pages << page;
    }
    pages.sort();
    QCOMPARE(pages, Pages()); // every page once
}

void TestHelp::linksOfTheCompiledPagesResolve_data()
{
    QTest::addColumn<QString>("page");
    for (const QString& page : Pages())
        QTest::newRow(qPrintable(page)) << page;
}

void TestHelp::linksOfTheCompiledPagesResolve()
{
    QFETCH(QString, page);
    const QByteArray bytes = readFile(m_extracted.filePath(page));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString html = utf8(bytes);
    QVERIFY(!utf8.hasError());
    QVERIFY(html.contains(QStringLiteral("charset=utf-8")));
    QVERIFY(!PageTitle(html).isEmpty());

    const QUrl base = QUrl::fromLocalFile(m_extracted.filePath(page));
    const QStringList links = Links(html);
    QVERIFY(!links.isEmpty()); // every page leads somewhere, at least back to the contents
    for (const QString& link : links) {
        const QUrl url(link);
        // A link must stay inside the help file. An absolute address or a step up with .. might
        // still work in the unpacked folder, or on the network, but not in a CHM viewer.
        QVERIFY2(url.isRelative() && !link.contains(QStringLiteral("..")), qPrintable(link));
        // A link made of an anchor alone, such as #top, resolves to the page it stands on, and
        // toLocalFile() drops the anchor. The same check therefore serves links within a page and
        // links to others.
        const QUrl target = base.resolved(url);
        const QString file = target.toLocalFile();
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(link));
        // A viewer opens the right page even if the anchor is missing and merely fails to scroll,
        // so the target is searched for it, as an id or as an older name attribute.
        if (url.hasFragment()) {
            const QString targetHtml = Utf8File(file);
            const QString anchor = url.fragment();
            QVERIFY2(targetHtml.contains(QStringLiteral("id=\"%1\"").arg(anchor)) ||
                         targetHtml.contains(QStringLiteral("name=\"%1\"").arg(anchor)),
                     qPrintable(link));
        }
    }
}

namespace {
// Tells a row which help should appear: the registered viewer with help.chm, or the window built
// into the program.
enum class Opens
{
    Viewer,
    BuiltIn
};
}
// The macro specialises a Qt template and so has to stand outside the unnamed namespace, which is
// closed just before it.
Q_DECLARE_METATYPE(Opens)

void TestHelp::helpOpensWhereTheDesktopSays_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("fakeXdgMime"); // replaces the installed one when not empty
    QTest::addColumn<bool>("xdgUtilsOnPath");
    QTest::addColumn<bool>("helpFilePresent");
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<Opens>("opens");

    const QString viewer = xdg(QStringLiteral("bin/viewer"));
    const QString forChm = QStringLiteral("MimeType=%1;\n").arg(kChmType);
    const QString user = QStringLiteral("data/applications/viewer.desktop");
    const QString system = QStringLiteral("sys/applications/viewer.desktop");
    const int enough = 60000; // never reached: every answer comes long before
    // The plain case against which the later rows change one thing each: a viewer registered for
    // the type, the installed xdg-mime, and the help file in place.
    QTest::newRow("viewer registered") << Files{{user, ViewerEntry(viewer, forChm)}} << QString()
                                       << true << true << enough << Opens::Viewer;
    QTest::newRow("no viewer registered")
        << Files{} << QString() << true << true << enough << Opens::BuiltIn;
    // The system's list takes the viewer away from the type and the user's list names it as the
    // default. The user's choice must win.
    QTest::newRow("removed at system level, chosen by the user")
        << Files{{system, ViewerEntry(viewer, forChm)},
                 {QStringLiteral("sysconfig/mimeapps.list"),
                  QStringLiteral("[Removed Associations]\n%1=viewer.desktop;\n").arg(kChmType)},
                 {QStringLiteral("config/mimeapps.list"),
                  QStringLiteral("[Default Applications]\n%1=viewer.desktop\n").arg(kChmType)}}
        << QString() << true << true << enough << Opens::Viewer;
    // The command false exits with an error at once. The desktop does name a viewer here, so this
    // covers a failure after a good answer.
    QTest::newRow("viewer fails to start")
        << Files{{user, ViewerEntry(QStringLiteral("false"), forChm)}} << QString() << true << true
        << enough << Opens::BuiltIn;
    QTest::newRow("viewer's program not installed")
        << Files{{user, ViewerEntry(QStringLiteral("/nonexistent/chm-viewer"), forChm)}}
        << QString() << true << true << enough << Opens::BuiltIn;
    // exec puts sleep in the shell's place, so the started process is the sleeper itself. It would
    // answer after ten minutes, far past the 200 ms this row allows.
    QTest::newRow("desktop does not answer in time")
        << Files{{user, ViewerEntry(viewer, forChm)}} << QStringLiteral("exec sleep 600\n") << true
        << true << 200 << Opens::BuiltIn;
    QTest::newRow("desktop answers with an error")
        << Files{{user, ViewerEntry(viewer, forChm)}} << QStringLiteral("exit 5\n") << true << true
        << enough << Opens::BuiltIn;
    // Only the private bin folder stays on PATH, so neither xdg-mime nor xdg-open can be found
    // although a viewer is registered.
    QTest::newRow("xdg-utils not installed")
        << Files{{user, ViewerEntry(viewer, forChm)}} << QString() << false << true << enough
        << Opens::BuiltIn;
    QTest::newRow("help file missing") << Files{{user, ViewerEntry(viewer, forChm)}} << QString()
                                       << true << false << enough << Opens::BuiltIn;
}

void TestHelp::helpOpensWhereTheDesktopSays()
{
    QFETCH(Files, files);
    QFETCH(QString, fakeXdgMime);
    QFETCH(bool, xdgUtilsOnPath);
    QFETCH(bool, helpFilePresent);
    QFETCH(int, limitMs);
    QFETCH(Opens, opens);

    ExamEnvironment env;
    const QString helpFile = env.folder() + QStringLiteral("/help.chm");
    if (helpFilePresent)
        QVERIFY(QFile::copy(kCompiled, helpFile));
    // The viewer notes the file it was given.
    writeScript(QStringLiteral("bin/viewer"),
                QStringLiteral("printf '%s' \"$1\" > '%1'\n").arg(xdg(QStringLiteral("opened"))));
    writeFiles(files);
    // The fake is found before the installed xdg-mime because init() put bin in front of PATH.
    if (!fakeXdgMime.isEmpty())
        writeScript(QStringLiteral("bin/xdg-mime"), fakeXdgMime);
    if (!xdgUtilsOnPath)
        qputenv("PATH", xdg(QStringLiteral("bin")).toUtf8());

    CMainFrame frame{env.settings};
    frame.helpOpener()->setTimeLimit(std::chrono::milliseconds(limitMs));
    frame.FitToForm();
    frame.view()->OnInitialUpdate();
    frame.show();

    frame.ShowHelp();
    // The request is answered while events run, so the test waits until it has settled. The wait
    // gives up after 30 seconds, sooner than the 60 seconds most rows allow, so those rows cannot
    // pass by running into their own limit.
    QTRY_VERIFY_WITH_TIMEOUT(!frame.helpOpener()->busy(), 30000);

    if (opens == Opens::Viewer) {
        // The viewer is a process of its own and may still be writing when the opener is done, so
        // its note is waited for. It has to hold the full path of the help file.
        QTRY_COMPARE(QString::fromUtf8(readFile(xdg(QStringLiteral("opened")))), helpFile);
        QVERIFY(frame.helpWindow() == nullptr);
    } else {
        // Just one kind of help may open: the viewer must have left no note and the built-in
        // window must be there. The branch above checks the reverse.
        QVERIFY(!QFile::exists(xdg(QStringLiteral("opened"))));
        QVERIFY(frame.helpWindow() != nullptr);
        QVERIFY(frame.helpWindow()->isVisible());
        QVERIFY(frame.helpWindow()->isWindow());
        QCOMPARE(frame.helpWindow()->browser()->source(), CHelpWindow::ContentsPage());
        QCOMPARE(frame.helpWindow()->browser()->documentTitle(),
                 PageTitle(Utf8File(kSources + QStringLiteral("/index.html"))));
    }
}

void TestHelp::windowTurnsWhileTheDesktopIsAsked()
{
    ExamEnvironment env;
    const QString helpFile = env.folder() + QStringLiteral("/help.chm");
    QVERIFY(QFile::copy(kCompiled, helpFile));
    writeScript(QStringLiteral("bin/viewer"),
                QStringLiteral("printf '%s' \"$1\" > '%1'\n").arg(xdg(QStringLiteral("opened"))));
    writeFiles({{QStringLiteral("data/applications/viewer.desktop"),
                 ViewerEntry(xdg(QStringLiteral("bin/viewer")),
                             QStringLiteral("MimeType=%1;\n").arg(kChmType))}});
    // The desktop's answer to the program waits until the test lets it go; every other
    // question (those xdg-open asks) goes to the installed xdg-mime.
    const QString asked = xdg(QStringLiteral("asked"));
    // Both marker files lie outside the folders that init() clears, so they are removed here. A
    // leftover go file would let the answer through at once.
    const QString go = xdg(QStringLiteral("go"));
    QFile::remove(asked);
    QFile::remove(go);
    // Each query that comes before the go file exists adds one line end to the asked file and then
    // waits, so that file's size in bytes counts the queries. Once go exists, queries pass
    // straight to the real program. All three paths go in with one arg() call, so a path that
    // contained a percent sign and a digit would not be filled in again.
    writeScript(QStringLiteral("bin/xdg-mime"),
                QStringLiteral("if [ \"$1 $2\" = 'query default' ] && [ ! -e '%2' ]; then\n"
                               "  echo >> '%1'\n"
                               "  while [ ! -e '%2' ]; do sleep 0.01; done\n"
                               "fi\n"
                               "exec '%3' \"$@\"\n")
                    .arg(asked, go, m_realXdgMime));

    CMainFrame frame{env.settings};
    // Longer than the 30-second waits below, so the answer held back by the test is never cut
    // short by the time limit.
    frame.helpOpener()->setTimeLimit(std::chrono::minutes(1));
    frame.FitToForm();
    frame.view()->OnInitialUpdate();
    frame.show();
    frame.activateWindow();
    // A key is handled as a shortcut only in the active window, and activation arrives later than
    // the call that asks for it.
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(&frame, Qt::Key_F1);
    QVERIFY(frame.helpOpener()->busy()); // F1 came back before the answer could

    // Events keep being handled while the desktop is asked.
    int ticks = 0;
    QTimer ticker;
    // The counter is declared before the timer, so the timer is destroyed first and cannot write
    // to a counter that is gone.
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    // One byte means the script has been asked and is now waiting. From here on the answer depends
    // on the test alone.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(asked).size() == 1, 30000);
    QTRY_VERIFY(ticks >= 5);
    QVERIFY(frame.helpOpener()->busy());

    // F1 again while the answer is on its way asks nothing more.
    QTest::keyClick(&frame, Qt::Key_F1);
    // A second request would have started another process beneath the opener, so there must still
    // be exactly one.
    QCOMPARE(frame.helpOpener()->findChildren<QProcess*>().size(), 1);
    QVERIFY(frame.helpWindow() == nullptr);

    // The script looks only for the file's existence, so an empty one releases it.
    writeFile(go, QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(!frame.helpOpener()->busy(), 30000);
    QTRY_COMPARE(QString::fromUtf8(readFile(xdg(QStringLiteral("opened")))), helpFile);
    // Still one: the queries made by xdg-open came after the release and were not counted, and the
    // second F1 added none.
    QCOMPARE(readFile(asked).size(), 1);
    QVERIFY(frame.helpWindow() == nullptr);
}

void TestHelp::builtInHelpComesForwardOnItsPage()
{
    ExamEnvironment env; // no help file: the built-in help opens at once
    CMainFrame frame{env.settings};
    frame.FitToForm();
    frame.view()->OnInitialUpdate();
    frame.show();

    frame.ShowHelp();
    // A QPointer turns null when the window is destroyed, which the check after close() depends
    // on. A plain pointer would keep its old value.
    QPointer<CHelpWindow> window = frame.helpWindow();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());

    // Asked again, the same window comes forward, on the page it shows.
    window->browser()->setSource(QUrl(QStringLiteral("qrc:/help/keys.html")));
    frame.ShowHelp();
    // The same address shows that the window was reused, and the count of children below shows
    // that no second one was made beside it.
    QCOMPARE(frame.helpWindow(), window.data());
    QCOMPARE(frame.findChildren<CHelpWindow*>().size(), 1);
    QCOMPARE(window->browser()->source(), QUrl(QStringLiteral("qrc:/help/keys.html")));

    // Closed, it goes away; the next request opens it on the contents again.
    window->close();
    // The window is destroyed once events run, not within close(), hence the wait.
    QTRY_VERIFY(window == nullptr);
    frame.ShowHelp();
    QVERIFY(frame.helpWindow() != nullptr);
    QCOMPARE(frame.helpWindow()->browser()->source(), CHelpWindow::ContentsPage());
}

void TestHelp::builtInContentsAndLinksLeadToEveryPage()
{
    CHelpWindow window;
    window.show();
    QListWidget* contents = window.contents();
    QTextBrowser* browser = window.browser();

    // The list holds every page once, worded as the page's own title.
    QStringList listed;
    for (int row = 0; row < contents->count(); ++row) {
        // Choosing a row in the list is what loads the page, so this walks through the pages just
        // as a user would.
        contents->setCurrentRow(row);
        const QString page = browser->source().fileName();
        listed << page;
        // Checks the whole address, so a page that loaded from disk or from another folder under
        // the same name would fail.
        QCOMPARE(browser->source(), QUrl(QStringLiteral("qrc:/help/") + page));
        const QString title = PageTitle(Utf8File(kSources + u'/' + page));
        QCOMPARE(browser->documentTitle(), title);
        QCOMPARE(contents->item(row)->text(), title);

        // Every link of the page reaches a page built into the program.
        for (QTextBlock block = browser->document()->begin(); block.isValid();
             block = block.next()) {
            // A fragment is a run of text in one format, and a link's address is part of its
            // format. Fragments without an address are plain text and are passed over.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                if (href.isEmpty())
                    continue;
                const QUrl target = browser->source().resolved(QUrl(href));
                QCOMPARE(target.scheme(), QStringLiteral("qrc"));
                // The resolved address has the form qrc:/help/keys.html, while QFile knows the
                // same page as :/help/keys.html, so a colon is put before the path. An anchor is
                // not part of path() and does not disturb the check.
                QVERIFY2(QFile::exists(u':' + target.path()),
                         qPrintable(QString(page + u' ' + href)));
            }
        }
    }
    // Looked at before sorting, since the list's own order puts the contents page first.
    QCOMPARE(listed.first(), QStringLiteral("index.html"));
    listed.sort();
    QCOMPARE(listed, Pages());

    // Back returns to the page before and marks it in the list.
    contents->setCurrentRow(2);
    const QUrl before = browser->source();
    // Loading a second page gives the browser a history to go back in. The rows have to differ, or
    // going back would change nothing.
    contents->setCurrentRow(4);
    browser->backward();
    QCOMPARE(browser->source(), before);
    // Going back changes the page without touching the list, so the list has to follow the browser
    // as well as lead it.
    QCOMPARE(contents->currentRow(), 2);
}

// The build writes the page of units from the questions' table; help.chm holds the
// copy in res/help, which must be that page.
void TestHelp::unitsPageIsTheProgramsTable()
{
    const QByteArray built = readFile(QStringLiteral(":/help/units.html"));
    // A known line of the table makes sure that a real page was read, so the comparison below is
    // not one of two empty results.
    QVERIFY(built.contains("1平方米=10000平方厘米"));
    QVERIFY2(readFile(kSources + QStringLiteral("/units.html")) == built,
             "res/help/units.html differs from the table: run res/make_help_chm.sh <build folder> "
             "and commit the page and help.chm");
}

void TestHelp::unitNamesInTablesKeepTogether_data()
{
    // A width of 0 leaves the window at the size it opens with. The narrow row squeezes the table
    // cells, so that more of their text has to wrap.
    QTest::addColumn<int>("windowWidth");
    QTest::newRow("as the window opens") << 0;
    QTest::newRow("a narrow window") << 560;
}

// Each page in the built-in help window: no line in a table cell ends inside the name of
// a unit ("平" at one line's end, "方厘米" on the next).
void TestHelp::unitNamesInTablesKeepTogether()
{
    QFETCH(int, windowWidth);
    // Longer names first, so that 平方厘米 is not taken for 厘米.
    const QStringList units = {
        QStringLiteral("平方千米"), QStringLiteral("平方分米"), QStringLiteral("平方厘米"),
        QStringLiteral("立方分米"), QStringLiteral("立方厘米"), QStringLiteral("平方米"),
        QStringLiteral("立方米"),   QStringLiteral("千米"),     QStringLiteral("分米"),
        QStringLiteral("厘米"),     QStringLiteral("公顷"),     QStringLiteral("毫升"),
        QStringLiteral("千克")};
    CHelpWindow window;
    if (windowWidth > 0)
        window.resize(windowWidth, window.height());
    window.show();
    // Line breaks depend on the browser's real width, which is settled once the window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBrowser* browser = window.browser();
    int cellsWithUnits = 0;
    for (const QString& page : Pages()) {
        browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
        QTextDocument* document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Only text inside a table is held to this rule; in running text a unit may be split.
            if (QTextCursor(block).currentTable() == nullptr)
                continue;
            // Layout may be put off until it is needed. Without this call a block could still have
            // no lines, and the loop below would pass without checking it.
            document->documentLayout()->blockBoundingRect(block); // lays the block out
            const QString text = block.text();
            if (std::none_of(units.begin(), units.end(),
                             [&text](const QString& unit) { return text.contains(unit); }))
                continue;
            ++cellsWithUnits;
            const QTextLayout* layout = block.layout();
            // Stops before the last line, whose end is the end of the text and not a break.
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // The index of the first character on the next line, counted from the start of the
                // block like the positions found in the text.
                const int end = line.textStart() + line.textLength();
                for (const QString& unit : units) {
                    for (qsizetype at = text.indexOf(unit); at >= 0;
                         at = text.indexOf(unit, at + 1)) {
                        // A break is fine at or before the name's first character, or at or after
                        // its end. In 1平方米=10000平方厘米 the longer name starts at 10 and is 4
                        // characters long, so breaks at 10 and 14 pass while 11 fails, as it would
                        // leave 平 alone at the line's end. The message shows the text with a bar
                        // where it broke.
                        QVERIFY2(
                            end <= at || end >= at + unit.size(),
                            qPrintable(page + u": " + text.left(end) + u" | " + text.mid(end)));
                    }
                }
            }
        }
    }
    QVERIFY(cellsWithUnits >= 8); // the table of rates was read
}

void TestHelp::f1OpensTheHelp()
{
    ExamEnvironment env;
    CMainFrame frame{env.settings};
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(&frame, Qt::Key_F1);

    // Checked without waiting: this environment holds no help file, so the desktop is not asked
    // and the window is there when the key press returns.
    QVERIFY(frame.helpWindow() != nullptr);
    QVERIFY(frame.helpWindow()->isVisible());
    QCOMPARE(frame.helpWindow()->browser()->source(), CHelpWindow::ContentsPage());
}

// The opening tests need the QApplication created here for windows, key events and timers alike.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"
