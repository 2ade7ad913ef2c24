#pragma once

// Shared set-up for the tests of the exam screen: a private program folder,
// default settings, the program's fonts, message boxes recorded instead of shown, and a
// fixed start seed, so a view's first update deals the same papers on every run.
// The folder holds empty background pictures (see writeEmptyBackgrounds) unless a test
// puts real ones there.

#include "TestFiles.h"
#include "exam/CVemoraView.h"
#include "exam/WindowMessages.h"
#include "paper/ExamFonts.h"
#include "platform/AppDirectory.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "settings/AppSettings.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

class ExamEnvironment
{
public:
    static constexpr unsigned int kStartSeed = 20240901;

    ExamEnvironment()
    {
        CrtFixStartSeed(kStartSeed);
        RegisterFontSubstitutions();
        OverrideAppDirectory(m_folder.path());
        m_previousHandler = SetMessageBoxHandler(
            [this](const MessageBoxRequest& request) { messages.push_back(request); });
        writeEmptyBackgrounds(m_folder.path());
    }
    ~ExamEnvironment()
    {
        SetMessageBoxHandler(m_previousHandler);
        OverrideAppDirectory(QString());
        CrtFixStartSeed(0);
    }
    ExamEnvironment(const ExamEnvironment&) = delete;
    ExamEnvironment& operator=(const ExamEnvironment&) = delete;

    QString folder() const { return m_folder.path(); }
    // A picture file of the program's folder, by its name without ".jpg".
    QString backgroundPath(const QString& name) const
    {
        return m_folder.path() + QStringLiteral("/background/") + name + QStringLiteral(".jpg");
    }

    std::vector<MessageBoxRequest> messages;
    AppSettings settings; // at their defaults

private:
    QTemporaryDir m_folder;
    MessageBoxHandler m_previousHandler;
};

// A view created the way the main frame creates it, at the size it has in the window.
inline void SetUpView(CVemoraView& view)
{
    view.OnCreate();
    view.OnInitialUpdate();
    view.resize(1000, 743);
}

// The paper exactly as the view paints it, without the child windows.
inline QImage RenderedPaper(const CVemoraView& view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        view.RenderPaper(painter, view.rect());
    }
    return image;
}

// The area each paint event of a widget asked for, once installed as its event filter.
class PaintRecorder final : public QObject
{
public:
    // What the widget and every widget in it paint, in the widget's coordinates.
    void WatchAll(QWidget& widget)
    {
        m_within = &widget;
        widget.installEventFilter(this);
        for (QWidget* child : widget.findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    void StopWatching()
    {
        if (m_within == nullptr)
            return;
        m_within->removeEventFilter(this);
        for (QWidget* child : m_within->findChildren<QWidget*>())
            child->removeEventFilter(this);
        m_within = nullptr;
    }

    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            QRegion region = static_cast<QPaintEvent*>(e)->region();
            if (m_within != nullptr && watched != m_within)
                region.translate(static_cast<QWidget*>(watched)->mapTo(m_within, QPoint()));
            painted += region;
        }
        return false;
    }

private:
    QWidget* m_within = nullptr;
};

// Counts pixels close to a colour inside a rectangle (anti-aliased text blends).
inline int CountPixelsNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 40)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) <= tolerance &&
                qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                qAbs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    }
    return count;
}

// The band of question slot i: its whole line from the left of the column.
inline QRect SlotBand(int slot)
{
    const int x = slot < 10 ? 180 : 580;
    const int y = 140 + 40 * (slot % 10);
    return QRect(x, y, 380, 28);
}

// Question i of the paper on show.
inline const Question& QuestionOf(const CVemoraView& view, int i)
{
    return view.session().paper().questions.at(static_cast<std::size_t>(i));
}

// Whether question i was marked wrong by the last hand-in.
inline bool MarkedWrong(const CVemoraView& view, int i)
{
    const auto& marking = view.session().marking();
    return marking && marking->questionWrong.at(static_cast<std::size_t>(i));
}

// Types the expected values of a slot into its bound boxes.
inline void AnswerSlot(CVemoraView& view, int slot)
{
    for (int k = 0; k < 3; ++k) {
        if (CMyEdit* edit = view.answerBox(slot, k))
            edit->setText(QString::number(QuestionOf(view, slot).answer[std::size_t(k)], 'f', 6));
    }
}

// Stands in for the view as a parent: records the wParam of every private message
// of one type it receives, and paints itself in one plain colour.
class MessageRecorder final : public QWidget
{
public:
    MessageRecorder(QEvent::Type type, QRgb fill) : m_type(type), m_fill(fill) {}

    std::vector<qintptr> received;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == m_type) {
            received.push_back(static_cast<WindowMessageEvent*>(e)->wParam());
            return true;
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(m_fill)); }

private:
    QEvent::Type m_type;
    QRgb m_fill;
};
