// The program's part of the start-up probe: a money paper dealt as its menu label
// deals it, with the countdown on, and ticks as its timer gives them.

#include "startup_probe.h"

#include "exam/CVemoraView.h"

#include <QApplication>

namespace {
CVemoraView* g_view = nullptr; // found once, so a tick costs what the timer's does
} // namespace

void ProbeShowPaper()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* view = qobject_cast<CVemoraView*>(widget))
            g_view = view;
    }
    if (g_view != nullptr) {
        g_view->DealExam(ExamType::Currency);
        g_view->setFocus(); // no box's caret blinks meanwhile
    }
}

void ProbeTick()
{
    if (g_view != nullptr)
        g_view->OnTimer(CVemoraView::IDT_COUNTDOWN);
}
