#include "app/CVemoraApp.h"

#include "app/AfterFirstFrame.h"
#include "app/CMainFrame.h"
#include "app/CVemoraDoc.h"
#include "app/WidgetMessageBox.h"
#include "dialogs/CAboutDlg.h"
#include "exam/CVemoraView.h"
#include "media/Music.h"
#include "paper/ExamFonts.h"
#include "settings/AppSettings.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

CVemoraApp::CVemoraApp(int& argc, char** argv) : m_application(argc, argv)
{
    QApplication::setApplicationName(QStringLiteral("Quorvale"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVALE_VERSION));
}

CVemoraApp::~CVemoraApp() = default;

bool CVemoraApp::InitInstance()
{
    SetMessageBoxHandler(ShowWidgetMessageBox);
    SetQuestionBoxHandler(AskWidgetQuestion);
    RegisterFontSubstitutions();
    QApplication::setFont(ChromeFont());
    // Qt's own buttons and menus ("OK", an edit box's "Undo" ... "Select All") speak
    // Chinese whatever the user's locale.
    auto* qtChinese = new QTranslator(&m_application);
    if (qtChinese->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qtChinese);

    m_settings.Load();

    m_document = std::make_unique<CVemoraDoc>();
    if (!m_document->OnNewDocument())
        return false;
    m_frame = std::make_unique<CMainFrame>(m_settings);
    m_frame->SetAppCommands([this] { OnAppAbout(); }, [this] { OnFileNew(); });
    InitialUpdate();

    m_frame->show();
    m_frame->activateWindow();
    // Decoding the icon would hold up the first frame; the window gets it right after.
    new AfterFirstFrame(m_frame->windowHandle(), [] {
        QIcon icon;
        icon.addFile(QStringLiteral(":/quorvale/icon-64.png"), QSize(64, 64));
        icon.addFile(QStringLiteral(":/quorvale/icon-48.png"), QSize(48, 48));
        QApplication::setWindowIcon(icon);
    });
    // Loading the commands of the history, printing and the school's server, and the Qt
    // libraries they need, would hold up the first frame too; they come right after it,
    // before the pupil can ask for them. Quietly: a missing module is told when needed.
    new AfterFirstFrame(m_frame->windowHandle(),
                        [frame = m_frame.get()] { frame->commands(false); });
    // Starting the audio system (and loading it) keeps the thread and a processor busy
    // for a few hundred milliseconds: it waits until the first frame has had a moment
    // to reach the screen. The setting is read then, so a switch made meanwhile counts.
    if (m_settings.musicOn == 1) {
        new AfterFirstFrame(
            m_frame->windowHandle(),
            [this] {
                if (m_settings.musicOn == 1)
                    StartMusic();
            },
            kMusicAfterShownMs);
    }
    return true;
}

int CVemoraApp::Run()
{
    return QApplication::exec();
}

int CVemoraApp::ExitInstance(int result)
{
    StopMusic();
    // Settings are saved only by the dialogs, never at exit.
    return result;
}

void CVemoraApp::OnAppAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}

void CVemoraApp::OnFileNew()
{
    if (m_document->OnNewDocument())
        InitialUpdate();
}

void CVemoraApp::InitialUpdate()
{
    m_frame->FitToForm();
    m_frame->view()->OnInitialUpdate();
}
