#pragma once

#include <QObject>
#include <QPointer>

class CClassWindow;
class TeacherKeyring;
class QWidget;

// "班级成绩": the teacher logs in, then the class window opens (one at a time).
class ClassWindowCommand final : public QObject
{
public:
    explicit ClassWindowCommand(QWidget* frame);

    void Open();

private:
    QWidget* m_frame;
    TeacherKeyring* m_keyring;
    QPointer<CClassWindow> m_window;
};
