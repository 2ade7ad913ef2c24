#include "app/ClassCommands.h"

#include "classroom/ClassroomConfig.h"

#include <QAction>
#include <QMenu>

void AddClassItem(QMenu* exam, QAction* before, QWidget* frame, std::function<void()> open)
{
    // The teacher's computer needs the server only; a class name is the pupils' business.
    const ClassroomConfig config = ReadClassroomConfig();
    if (config.host.isEmpty() || config.dbname.isEmpty())
        return;
    auto* item = new QAction(QStringLiteral("班级成绩(&L)..."), exam);
    exam->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, frame, std::move(open));
}
