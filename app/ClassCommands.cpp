#include "app/ClassCommands.h"

#include "classroom/ClassroomConfig.h"
#include "dialogs/CClassWindow.h"
#include "dialogs/CTeacherLoginDlg.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <memory>

void AddClassItem(QMenu* exam, QAction* before, QWidget* frame)
{
    // The teacher's computer needs the server only; a class name is the pupils' business.
    const ClassroomConfig config = ReadClassroomConfig();
    if (config.host.isEmpty() || config.dbname.isEmpty())
        return;
    auto* keyring = new TeacherKeyring(exam);
    auto window = std::make_shared<QPointer<CClassWindow>>();
    auto* item = new QAction(QStringLiteral("班级成绩(&L)..."), exam);
    exam->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, frame, [frame, keyring, window] {
        if (!window->isNull()) {
            (*window)->show();
            (*window)->raise();
            (*window)->activateWindow();
            return;
        }
        // The file is read again: an address changed meanwhile counts.
        CTeacherLoginDlg login(ReadClassroomConfig().Address(), keyring, frame);
        if (login.exec() != QDialog::Accepted)
            return;
        auto* opened = new CClassWindow(login.TakeConnection(), frame);
        opened->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(keyring, &TeacherKeyring::note, opened, &CClassWindow::ShowNote);
        *window = opened;
        opened->show();
    });
}
