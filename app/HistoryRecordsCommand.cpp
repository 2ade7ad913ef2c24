// "成绩记录" opens a window with a chart: in the windows module, beside the printing.

#include "app/HistoryCommands.h"
#include "dialogs/CHistoryWindow.h"
#include "history/HistoryStore.h"

CHistoryWindow* HistoryCommands::ShowRecords()
{
    HistoryStore* store = recorder().Store();
    if (store == nullptr)
        return nullptr;
    if (m_window == nullptr) {
        m_window = new CHistoryWindow(*store, pupil(), m_frame);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // Stays current: each hand-in kept shows at once.
        connect(&recorder(), &HistoryRecorder::handInKept, m_window, &CHistoryWindow::HandInKept);
        connect(this, &HistoryCommands::pupilChanged, m_window, &CHistoryWindow::FollowPupil);
    } else {
        m_window->FollowPupil(pupil());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}
