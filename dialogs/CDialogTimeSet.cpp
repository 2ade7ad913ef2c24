/*
 * Edits the answer-time limit with two radio buttons and a slider, placed in dialog units. The
 * constructor makes the controls, OnInitDialog fills them, and only then are the signals
 * connected, so filling them runs no handler. The label takes its minutes from the settings at
 * first, and from the slider once the dialog is shown. OnConfirm passes the choice on by signal
 * and changes no settings itself.
 */
#include "dialogs/CDialogTimeSet.h"

#include "dialogs/DialogTemplate.h"
#include "settings/AppSettings.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

CDialogTimeSet::CDialogTimeSet(const AppSettings& settings, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("时间设置"));
    SetDialogFrame(this);
    setFont(DialogTemplateFont());
    setFixedSize(DialogUnitsToPixels(0, 0, 252, 146).size());

    // Created in the template's order, which is also the tab order.
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setGeometry(DialogUnitsToPixels(51, 125, 50, 14));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setGeometry(DialogUnitsToPixels(143, 125, 50, 14));

    AddGroupBox(this, QStringLiteral("答题是否有时间设置"), DialogUnitsToPixels(7, 7, 238, 41));
    m_timerYes = AddRadioButton(this, QStringLiteral("是"), DialogUnitsToPixels(47, 22, 74, 15));
    m_timerNo = AddRadioButton(this, QStringLiteral("否"), DialogUnitsToPixels(133, 21, 86, 15));

    AddGroupBox(this, QStringLiteral("时间设定"), DialogUnitsToPixels(7, 51, 238, 72));
    m_minutesSlider = new QSlider(Qt::Horizontal, this);
    m_minutesSlider->setGeometry(DialogUnitsToPixels(11, 64, 230, 19));
    m_minutesSlider->setTickPosition(QSlider::NoTicks);
    m_minutesSlider->setPageStep(5); // a fifth of the range, as a trackbar pages

    m_minutesLabel = new QLabel(QStringLiteral("静态"), this);
    m_minutesLabel->setGeometry(DialogUnitsToPixels(48, 101, 175, 8));
    m_minutesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette labelPalette = m_minutesLabel->palette();
    labelPalette.setColor(QPalette::Window, QColor(kLabelColour));
    labelPalette.setColor(QPalette::WindowText, QColor(kLabelTextColour));
    m_minutesLabel->setPalette(labelPalette);
    m_minutesLabel->setAutoFillBackground(true);

    m_labelFrame = AddGroupBox(this, QString(), DialogUnitsToPixels(11, 90, 230, 28));
    m_labelFrame->hide();

    OnInitDialog(settings);

    connect(m_okButton, &QPushButton::clicked, this, &CDialogTimeSet::OnConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_minutesSlider, &QSlider::valueChanged, this, &CDialogTimeSet::OnSliderCustomDraw);
}

void CDialogTimeSet::OnInitDialog(const AppSettings& settings)
{
    // Only 1 counts as on; any other stored value selects "否".
    if (settings.isTimer == 1)
        m_timerYes->setChecked(true);
    else
        m_timerNo->setChecked(true);
    m_minutesSlider->setRange(1, 30);
    // A stored 45 puts the slider at 30 while the text set below says 45; showing the dialog then
    // changes the label to 30.
    m_minutesSlider->setValue(settings.timerMinutes); // held inside 1..30 by the slider
    // The stored value, not the slider's: this wording lasts only until the slider shows.
    m_minutesLabel->setText(QStringLiteral("你设定的答题时间为:%1分钟").arg(settings.timerMinutes));
}

void CDialogTimeSet::OnSliderCustomDraw()
{
    m_minutesLabel->setText(QStringLiteral("你设定的时间为:%1分钟").arg(m_minutesSlider->value()));
}

// The minutes are reported even with "否" chosen, so the receiver gets the slider's value whether
// or not the limit is on.
void CDialogTimeSet::OnConfirm()
{
    Q_EMIT confirmed(m_timerYes->isChecked(), m_minutesSlider->value());
    accept();
}

QRect CDialogTimeSet::LabelFrameRect() const
{
    return m_labelFrame->geometry();
}

void CDialogTimeSet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The slider is about to paint for the first time: from now on the label follows it.
    OnSliderCustomDraw();
}

void CDialogTimeSet::paintEvent(QPaintEvent*)
{
    OnPaint();
}

// Draws the panel on the dialog's own surface, so the label, being a child widget, appears on top
// of it.
void CDialogTimeSet::OnPaint()
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(kLabelColour));
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height,
    // so a frame of 100 by 40 is passed as 99 by 39 and fills exactly 100 by 40.
    painter.drawRect(LabelFrameRect().adjusted(0, 0, -1, -1));
}
