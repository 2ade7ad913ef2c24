#pragma once

#include "history/ChosenPaper.h"
#include "history/HistoryRecorder.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CHistoryWindow;
class CVemoraView;
class QWidget;
struct HandIn;

// The frame's commands around the score history: every hand-in recorded under the
// pupil's name, "成绩记录", "错题练习", "智能练习", "自选练习" and "学生姓名". The history file is
// opened at the first hand-in or the first use of one of these, never at start-up.
class HistoryCommands final : public QObject
{
    Q_OBJECT

public:
    HistoryCommands(QWidget* frame, CVemoraView* view);
    ~HistoryCommands() override;

    void Record(const HandIn& record);
    // A "口算练习" hand-in, kept under the pupil's name as a paper of its own kind.
    void RecordDrill(const DrillHandIn& record);
    // A practice paper of the pupil's mistake book on the exam screen.
    void DealPractice();
    // "智能练习": a paper chosen for the pupil from the book and the skills' mastery.
    void DealAdaptive();
    // "自选练习": the pupil's last choice in its dialog, then a paper of it.
    void ChoosePractice();
    void DealChosen();
    // "成绩记录": defined in HistoryRecordsCommand.cpp, part of the windows module
    // (app/WindowCommands.h), which links this one.
    CHistoryWindow* ShowRecords();
    void SetPupilName();

    QString pupil();
    HistoryRecorder& recorder();
    // Whether the pupil has questions to practise (opens the history).
    bool PracticeAvailable();

Q_SIGNALS:
    // "学生姓名" set another pupil.
    void pupilChanged(const QString& pupil);

private:
    static constexpr int kSpareDelayMs = 3000;
    QWidget* m_frame;
    CVemoraView* m_view;
    std::unique_ptr<HistoryRecorder> m_recorder;
    QString m_pupil; // read once, then kept as the name dialog sets it
    // Which paper of ours "发卷" deals again.
    enum class OwnPaper
    {
        Practice,
        Adaptive,
        Chosen
    };
    OwnPaper m_onShow = OwnPaper::Practice;
    ChosenPractice m_chosen; // the choice of the "自选练习" paper last dealt
    QPointer<CHistoryWindow> m_window;
};
