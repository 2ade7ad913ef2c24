#pragma once

#include <functional>

class QAction;
class QMenu;
class QWidget;

// "班级成绩(&L)..." on the exam menu before the item `before`, only on a computer whose
// classroom.ini names a server; choosing it runs `open`.
void AddClassItem(QMenu* exam, QAction* before, QWidget* frame, std::function<void()> open);
