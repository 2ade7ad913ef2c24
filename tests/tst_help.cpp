#include "CHelpWindow.h"
#include "CMainFrame.h"
#include "ExamTestSupport.h"
#include "ShellOpen.h"
#include "TestFiles.h"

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
#include <QUrl>

#include <algorithm>

using Files = QMap<QString, QString>; // path under the private XDG root -> content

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

    void desktopApplicationLookup_data();
    void desktopApplicationLookup();
    void helpGoesToTheRegisteredViewer();
    void builtInHelpWithoutViewerOrFile_data();
    void builtInHelpWithoutViewerOrFile();
    void builtInContentsAndLinksLeadToEveryPage();
    void unitNamesInTablesKeepTogether_data();
    void unitNamesInTablesKeepTogether();
    void f1OpensTheHelp();

private:
    QString xdg(const QString& path) const { return m_xdg.filePath(path); }
    void writeFiles(const Files& files);

    QTemporaryDir m_extracted;
    QTemporaryDir m_xdg;
};

namespace {
const QString kSources = QStringLiteral(QUORVALE_HELP_SOURCES);
const QString kCompiled = QStringLiteral(QUORVALE_HELP_CHM);
const QString kChmType = QStringLiteral("application/vnd.ms-htmlhelp");

QString ViewerEntry(const QString& extra)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=CHM viewer\nExec=true %f\n") +
           extra;
}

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
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QStringList links;
    for (const QRegularExpressionMatch& m : link.globalMatch(html))
        links << m.captured(1);
    return links;
}

// The (name, page) entries of a CHM contents file, in order.
QList<std::pair<QString, QString>> ContentsEntries(const QString& hhc)
{
    static const QRegularExpression entry(
        QStringLiteral("<param name=\"Name\" value=\"([^\"]*)\">\\s*"
                       "<param name=\"Local\" value=\"([^\"]*)\">"));
    QList<std::pair<QString, QString>> entries;
    for (const QRegularExpressionMatch& m : entry.globalMatch(hhc))
        entries.append({m.captured(1), m.captured(2)});
    return entries;
}

} // namespace

// Catches what the program hands to the desktop to open.
class OpenedUrls final : public QObject
{
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

void TestHelp::initTestCase()
{
    const QString extract = QStandardPaths::findExecutable(QStringLiteral("extract_chmLib"));
    QVERIFY2(!extract.isEmpty(),
             "extract_chmLib is missing; scripts/install-deps.sh test installs libchm-bin");
    QProcess process;
    process.start(extract, {kCompiled, m_extracted.path()});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    // Nothing of the machine's desktop but its MIME database, which tells a .chm file
    // for what it is: every test says which applications exist.
    QVERIFY(QDir().mkpath(xdg(QStringLiteral("sys"))));
    QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), xdg(QStringLiteral("sys/mime"))));
    qputenv("XDG_DATA_HOME", xdg(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DATA_DIRS", xdg(QStringLiteral("sys")).toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", xdg(QStringLiteral("sysconfig")).toUtf8());
}

void TestHelp::init()
{
    for (const QString& folder :
         {QStringLiteral("data"), QStringLiteral("sys/applications"), QStringLiteral("config"),
          QStringLiteral("sysconfig"), QStringLiteral("program")})
        QVERIFY(QDir(xdg(folder)).removeRecursively());
    qunsetenv("XDG_CURRENT_DESKTOP");
}

void TestHelp::writeFiles(const Files& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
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
    extracted.sort();
    const QStringList sources =
        SourceFiles({QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.hhc")});
    QVERIFY(sources.contains(QStringLiteral("index.html")));
    QCOMPARE(extracted, sources);
    for (const QString& name : sources) {
        QVERIFY2(readFile(m_extracted.filePath(name)) == readFile(kSources + u'/' + name),
                 qPrintable(QString(name + QStringLiteral(" differs from its source: run "
                                                          "res/make_help_chm.sh and commit "
                                                          "help.chm"))));
    }
}

void TestHelp::projectNamesEveryPage()
{
    QStringDecoder gbk("GBK");
    const QString project = gbk(readFile(kSources + QStringLiteral("/help.hhp")));
    QVERIFY(!gbk.hasError());
    const QStringList lines = project.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& option :
         {QStringLiteral("Compiled file=help.chm"), QStringLiteral("Contents file=help.hhc"),
          QStringLiteral("Default topic=index.html"), QStringLiteral("Language=0x804")})
        QVERIFY2(lines.contains(option), qPrintable(option));
    QStringList listed = lines.mid(lines.indexOf(QStringLiteral("[FILES]")) + 1);
    listed.sort();
    QCOMPARE(listed, SourceFiles({QStringLiteral("*.html"), QStringLiteral("*.css")}));
}

void TestHelp::contentsAreGbkAndListEveryPageByItsTitle()
{
    const QByteArray bytes = readFile(m_extracted.filePath(QStringLiteral("help.hhc")));
    QStringDecoder utf8(QStringDecoder::Utf8);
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
        QVERIFY2(url.isRelative() && !link.contains(QStringLiteral("..")), qPrintable(link));
        const QUrl target = base.resolved(url);
        const QString file = target.toLocalFile();
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(link));
        if (url.hasFragment()) {
            const QString targetHtml = Utf8File(file);
            const QString anchor = url.fragment();
            QVERIFY2(targetHtml.contains(QStringLiteral("id=\"%1\"").arg(anchor)) ||
                         targetHtml.contains(QStringLiteral("name=\"%1\"").arg(anchor)),
                     qPrintable(link));
        }
    }
}

void TestHelp::desktopApplicationLookup_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<bool>("helpFilePresent");
    QTest::addColumn<bool>("canOpen");

    const QString forChm = QStringLiteral("MimeType=%1;\n").arg(kChmType);
    const QString user = QStringLiteral("data/applications/viewer.desktop");
    const QString system = QStringLiteral("sys/applications/viewer.desktop");
    const QString list = QStringLiteral("config/mimeapps.list");
    QTest::newRow("nothing registered") << Files{} << QString() << true << false;
    QTest::newRow("entry for the type")
        << Files{{user, ViewerEntry(forChm)}} << QString() << true << true;
    QTest::newRow("entry for an alias of the type")
        << Files{{user, ViewerEntry(QStringLiteral("MimeType=text/html;application/x-chm;\n"))}}
        << QString() << true << true;
    QTest::newRow("system entry in a subfolder")
        << Files{{QStringLiteral("sys/applications/viewers/chm.desktop"), ViewerEntry(forChm)}}
        << QString() << true << true;
    QTest::newRow("entry for other types only")
        << Files{{user, ViewerEntry(QStringLiteral("MimeType=text/html;\n"))}} << QString() << true
        << false;
    QTest::newRow("hidden entry") << Files{{user,
                                            ViewerEntry(forChm + QStringLiteral("Hidden=true\n"))}}
                                  << QString() << true << false;
    QTest::newRow("user's hidden entry hides the system one")
        << Files{{user, ViewerEntry(QStringLiteral("Hidden=true\n"))},
                 {system, ViewerEntry(forChm)}}
        << QString() << true << false;
    QTest::newRow("program not installed")
        << Files{{user, ViewerEntry(forChm + QStringLiteral("TryExec=/nonexistent/chm-viewer\n"))}}
        << QString() << true << false;
    QTest::newRow("association removed by the user")
        << Files{{system, ViewerEntry(forChm)},
                 {list,
                  QStringLiteral("[Removed Associations]\n%1=viewer.desktop;\n").arg(kChmType)}}
        << QString() << true << false;
    QTest::newRow("default application without a MimeType line")
        << Files{{user, ViewerEntry(QString())},
                 {list,
                  QStringLiteral("[Default Applications]\n%1=viewer.desktop\n").arg(kChmType)}}
        << QString() << true << true;
    QTest::newRow("default names an entry that is not installed")
        << Files{{list, QStringLiteral("[Default Applications]\n%1=gone.desktop\n").arg(kChmType)}}
        << QString() << true << false;
    QTest::newRow("association of this desktop only")
        << Files{{system, ViewerEntry(QString())},
                 {QStringLiteral("config/test-mimeapps.list"),
                  QStringLiteral("[Added Associations]\n%1=viewer.desktop;\n").arg(kChmType)}}
        << QStringLiteral("Test") << true << true;
    QTest::newRow("help file missing")
        << Files{{user, ViewerEntry(forChm)}} << QString() << false << false;
}

void TestHelp::desktopApplicationLookup()
{
    QFETCH(Files, files);
    QFETCH(QString, desktop);
    QFETCH(bool, helpFilePresent);
    QFETCH(bool, canOpen);
    writeFiles(files);
    if (!desktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
    const QString helpFile = xdg(QStringLiteral("program/help.chm"));
    QVERIFY(QDir().mkpath(QFileInfo(helpFile).path()));
    if (helpFilePresent)
        QVERIFY(QFile::copy(kCompiled, helpFile));

    QCOMPARE(DesktopCanOpen(helpFile), canOpen);
}

void TestHelp::helpGoesToTheRegisteredViewer()
{
    ExamEnvironment env;
    const QString helpFile = env.folder() + QStringLiteral("/help.chm");
    QVERIFY(QFile::copy(kCompiled, helpFile));
    writeFiles({{QStringLiteral("data/applications/viewer.desktop"),
                 ViewerEntry(QStringLiteral("MimeType=%1;\n").arg(kChmType))}});
    OpenedUrls opened;
    CMainFrame frame{env.settings};
    CVemoraView& view = *frame.view();
    frame.FitToForm();
    view.OnInitialUpdate();
    view.resize(1000, 743);

    frame.ShowHelp();

    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(helpFile)});
    QVERIFY(frame.helpWindow() == nullptr);
}

void TestHelp::builtInHelpWithoutViewerOrFile_data()
{
    QTest::addColumn<bool>("viewerRegistered");
    QTest::addColumn<bool>("helpFilePresent");
    QTest::newRow("no viewer for CHM files") << false << true;
    QTest::newRow("help file missing") << true << false;
}

void TestHelp::builtInHelpWithoutViewerOrFile()
{
    QFETCH(bool, viewerRegistered);
    QFETCH(bool, helpFilePresent);
    ExamEnvironment env;
    if (helpFilePresent)
        QVERIFY(QFile::copy(kCompiled, env.folder() + QStringLiteral("/help.chm")));
    if (viewerRegistered) {
        writeFiles({{QStringLiteral("data/applications/viewer.desktop"),
                     ViewerEntry(QStringLiteral("MimeType=%1;\n").arg(kChmType))}});
    }
    OpenedUrls opened;
    CMainFrame frame{env.settings};
    CVemoraView& view = *frame.view();
    frame.FitToForm();
    view.OnInitialUpdate();
    view.resize(1000, 743);
    view.show();

    frame.ShowHelp();

    QVERIFY(opened.urls.isEmpty());
    QPointer<CHelpWindow> window = frame.helpWindow();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QCOMPARE(window->browser()->source(), CHelpWindow::ContentsPage());
    QCOMPARE(window->browser()->documentTitle(),
             PageTitle(Utf8File(kSources + QStringLiteral("/index.html"))));

    // Asked again, the same window comes forward, on the page it shows.
    window->browser()->setSource(QUrl(QStringLiteral("qrc:/help/keys.html")));
    frame.ShowHelp();
    QCOMPARE(frame.helpWindow(), window.data());
    QCOMPARE(frame.findChildren<CHelpWindow*>().size(), 1);
    QCOMPARE(window->browser()->source(), QUrl(QStringLiteral("qrc:/help/keys.html")));

    // Closed, it goes away; the next request opens it on the contents again.
    window->close();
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
        contents->setCurrentRow(row);
        const QString page = browser->source().fileName();
        listed << page;
        QCOMPARE(browser->source(), QUrl(QStringLiteral("qrc:/help/") + page));
        const QString title = PageTitle(Utf8File(kSources + u'/' + page));
        QCOMPARE(browser->documentTitle(), title);
        QCOMPARE(contents->item(row)->text(), title);

        // Every link of the page reaches a page built into the program.
        for (QTextBlock block = browser->document()->begin(); block.isValid();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                if (href.isEmpty())
                    continue;
                const QUrl target = browser->source().resolved(QUrl(href));
                QCOMPARE(target.scheme(), QStringLiteral("qrc"));
                QVERIFY2(QFile::exists(u':' + target.path()),
                         qPrintable(QString(page + u' ' + href)));
            }
        }
    }
    QCOMPARE(listed.first(), QStringLiteral("index.html"));
    listed.sort();
    QCOMPARE(listed, Pages());

    // Back returns to the page before and marks it in the list.
    contents->setCurrentRow(2);
    const QUrl before = browser->source();
    contents->setCurrentRow(4);
    browser->backward();
    QCOMPARE(browser->source(), before);
    QCOMPARE(contents->currentRow(), 2);
}

void TestHelp::unitNamesInTablesKeepTogether_data()
{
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
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTextBrowser* browser = window.browser();
    int cellsWithUnits = 0;
    for (const QString& page : Pages()) {
        browser->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
        QTextDocument* document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (QTextCursor(block).currentTable() == nullptr)
                continue;
            document->documentLayout()->blockBoundingRect(block); // lays the block out
            const QString text = block.text();
            if (std::none_of(units.begin(), units.end(),
                             [&text](const QString& unit) { return text.contains(unit); }))
                continue;
            ++cellsWithUnits;
            const QTextLayout* layout = block.layout();
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int end = line.textStart() + line.textLength();
                for (const QString& unit : units) {
                    for (qsizetype at = text.indexOf(unit); at >= 0;
                         at = text.indexOf(unit, at + 1)) {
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

    QVERIFY(frame.helpWindow() != nullptr);
    QVERIFY(frame.helpWindow()->isVisible());
    QCOMPARE(frame.helpWindow()->browser()->source(), CHelpWindow::ContentsPage());
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
