#pragma once

class QMenu;
class QWidget;

// "班级成绩(&L)..." on the exam menu, only on a computer whose classroom.ini names a
// server: the teacher logs in, then the class window opens (one at a time).
void AddClassItem(QMenu* exam, QWidget* frame);
