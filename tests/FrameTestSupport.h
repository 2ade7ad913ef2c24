#pragma once

// The main window with its view, built as the application builds it, shown and active,
// for tests of what the pupil does with the keyboard and the menus.

#include "ExamTestSupport.h"
#include "app/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

struct FrameFixture
{
    ExamEnvironment env;
    // The questions the frame asked, each answered with `answer` (是 unless a test says
    // otherwise, so a command goes ahead as the pupil meant it).
    std::vector<QString> questions;
    bool answer = true;
    QuestionBoxHandler previousQuestions =
        SetQuestionBoxHandler([this](const MessageBoxRequest& r) {
            questions.push_back(r.text);
            return answer;
        });
    CMainFrame frame{env.settings};

    FrameFixture()
    {
        frame.FitToForm();
        frame.view()->OnInitialUpdate();
        frame.show();
        frame.activateWindow();
    }
    ~FrameFixture() { SetQuestionBoxHandler(previousQuestions); }
    FrameFixture(const FrameFixture&) = delete;
    FrameFixture& operator=(const FrameFixture&) = delete;

    CVemoraView& view() { return *frame.view(); }

    bool active() { return QTest::qWaitForWindowActive(&frame); }

    // The item of the menu "考试(&V)" with this text.
    QAction* examItem(const QString& text)
    {
        for (QAction* top : frame.menuBar()->actions()) {
            if (top->text() != QStringLiteral("考试(&V)") || top->menu() == nullptr)
                continue;
            for (QAction* action : top->menu()->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        return nullptr;
    }
};

// The paper's bound boxes in question order (元, 角, 分 in order within a money question).
inline QList<QWidget*> BoxesInQuestionOrder(const CVemoraView& view)
{
    QList<QWidget*> boxes;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (CMyEdit* edit = view.answerBox(i, k))
                boxes << edit;
        }
    }
    return boxes;
}

// The first slot of the paper whose question has three boxes; -1 when there is none.
inline int MoneySlot(const CVemoraView& view)
{
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        if (QuestionOf(view, i).boxCount == 3)
            return i;
    }
    return -1;
}
