/*
 * Lets the teacher into the class window: an accepted login hands its connection to a new window,
 * and later calls bring that window forward while it is open.
 */
#include "app/ClassWindowCommand.h"

#include "classroom/ClassroomConfig.h"
#include "dialogs/CClassWindow.h"
#include "dialogs/CTeacherLoginDlg.h"

ClassWindowCommand::ClassWindowCommand(QWidget* frame)
    : QObject(frame), m_frame(frame), m_keyring(new TeacherKeyring(this))
{
}

void ClassWindowCommand::Open()
{
    // The QPointer turns null by itself once the closed window is deleted, so the next call asks
    // for the login anew.
    if (m_window != nullptr) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // The file is read again: an address changed meanwhile counts.
    CTeacherLoginDlg login(ReadClassroomConfig().Address(), m_keyring, m_frame);
    if (login.exec() != QDialog::Accepted)
        return;
    auto* opened = new CClassWindow(login.TakeConnection(), m_frame);
    opened->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_keyring, &TeacherKeyring::note, opened, &CClassWindow::ShowNote);
    m_window = opened;
    opened->show();
}
