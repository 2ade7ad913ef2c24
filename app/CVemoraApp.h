#pragma once

#include "settings/AppSettings.h"

#include <QApplication>

#include <memory>

class CMainFrame;
class CVemoraDoc;

// The application object: start-up, the one document and main frame, shut-down.
class CVemoraApp final
{
public:
    // How long after the window's first expose the music starts.
    static constexpr int kMusicAfterShownMs = 250;

    CVemoraApp(int& argc, char** argv);
    ~CVemoraApp();

    // The start-up steps in order; false ends the process.
    bool InitInstance();
    int Run();
    // Stops the music; returns the event loop's result.
    int ExitInstance(int result);

    void OnAppAbout();
    void OnFileNew();

    CMainFrame* mainFrame() const { return m_frame.get(); }

private:
    // The view's initial update, after the frame is fitted to it.
    void InitialUpdate();

    QApplication m_application;
    AppSettings m_settings;
    std::unique_ptr<CVemoraDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
};
