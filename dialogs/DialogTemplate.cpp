/*
 * Builds the parts a template-style dialog is assembled from. The two Add functions parent each
 * control to the dialog, which deletes it, and return it already placed in pixels,
 * parent-relative.
 */
#include "dialogs/DialogTemplate.h"

#include "paper/ExamFonts.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

QFont DialogTemplateFont()
{
    QFont font(kFaceSong);
    font.setFamilies(InstalledFamilies(kFaceSong));
    // In pixels, not points, so that text keeps its proportion to the pixel rectangles whatever
    // the screen's dpi.
    font.setPixelSize(12);
    return font;
}

void SetDialogFrame(QWidget* dialog)
{
    // CustomizeWindowHint turns off the default title bar buttons; without it the hints listed
    // after it would not be the whole set.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QGroupBox* AddGroupBox(QWidget* dialog, const QString& title, const QRect& rect)
{
    // One plain style for all such boxes, owned by the application so that it outlives
    // every dialog.
    static QPointer<QStyle> frameStyle;
    if (frameStyle == nullptr) {
        frameStyle = QStyleFactory::create(QStringLiteral("Windows"));
        if (frameStyle != nullptr)
            frameStyle->setParent(QCoreApplication::instance());
    }
    auto* box = new QGroupBox(title, dialog);
    // setStyle() takes no ownership, which is why the boxes can share one style.
    if (frameStyle != nullptr)
        box->setStyle(frameStyle);
    box->setGeometry(rect);
    return box;
}

namespace {
class TemplateRadioButton final : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    // The base class tests only the circle and its label.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};
} // namespace

QRadioButton* AddRadioButton(QWidget* dialog, const QString& text, const QRect& rect)
{
    auto* button = new TemplateRadioButton(text, dialog);
    button->setGeometry(rect);
    return button;
}
