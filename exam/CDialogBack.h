#pragma once

#include "paper/Backdrop.h"
#include "paper/CPicture.h"
#include "questions/Question.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

// The start screen: a child that covers the exam view while no paper is on show,
// with large labels, one per kind of paper. A label turns red under the mouse; releasing
// the left button over it posts WM_EXAM_PICK with its paper type to the parent.
class CDialogBack final : public QWidget
{
    Q_OBJECT

public:
    struct MenuItem
    {
        ExamType command; // the paper the label starts
        QRect rect;       // hit rectangle; the text's top-left sits at its top-left
        QString label;
        bool hovered = false;
    };

    CDialogBack();

    // Makes the screen a hidden child of parent and loads its background.
    bool Create(QWidget* parent);

    const std::array<MenuItem, kExamTypeCount>& items() const { return m_items; }
    // The picture is held decoded only while the screen is shown: a paper covers the
    // window for minutes, and its decoded pixels are megabytes.
    const CPicture& picture() const { return m_picture; }

    // The screen's whole look, also used to measure painting cost. When the painter
    // is clipped, labels wholly outside the clip are skipped.
    void Render(QPainter& painter, const QRect& rc) const;

    static QColor LabelColour(bool hovered);

    // What a change of a label's colour repaints: its rectangle and all its ink.
    QRect LabelArea(const MenuItem& item) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void OnInitDialog();
    void OnMouseMove(QPoint point);
    void OnLButtonUp(QPoint point);

    CPicture m_picture;
    QFont m_itemFont;
    std::array<MenuItem, kExamTypeCount> m_items;
};
