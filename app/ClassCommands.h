#pragma once

class QAction;
class QMenu;
class QWidget;

// "班级成绩(&L)..." on the exam menu before the item `before`, only on a computer whose
// classroom.ini names a server: the teacher logs in, then the class window opens (one at
// a time).
void AddClassItem(QMenu* exam, QAction* before, QWidget* frame);
