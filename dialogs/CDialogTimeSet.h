#pragma once

#include <QDialog>
#include <QRgb>

struct AppSettings;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

// "时间设置": switches the answer-time limit on or off and sets its minutes, 1 to 30.
// "确定" stores the choice and saves the settings file; "取消" and the close box change
// nothing. A new limit applies from the next paper on.
class CDialogTimeSet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD_TIME_SET = 131;
    static constexpr int IDC_TIMER_YES = 1002;
    static constexpr int IDC_TIMER_NO = 1003;
    static constexpr int IDC_MINUTES_SLIDER = 1005;
    static constexpr int IDC_MINUTES_LABEL = 1006;
    static constexpr int IDC_LABEL_FRAME = 1007;
    static constexpr QRgb kLabelColour = qRgb(166, 202, 240);
    static constexpr QRgb kLabelTextColour = qRgb(255, 0, 0);

    // Shows the settings' limit; confirming changes and saves it.
    explicit CDialogTimeSet(AppSettings& settings, QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QRadioButton* timerYes() const { return m_timerYes; }
    QRadioButton* timerNo() const { return m_timerNo; }
    QSlider* minutesSlider() const { return m_minutesSlider; }
    QLabel* minutesLabel() const { return m_minutesLabel; }
    // The light-blue panel behind the label: the hidden frame's rectangle.
    QRect LabelFrameRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnInitDialog();
    void OnConfirm();
    void OnSliderCustomDraw();
    void OnPaint();

    AppSettings& m_settings;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QRadioButton* m_timerYes = nullptr;
    QRadioButton* m_timerNo = nullptr;
    QSlider* m_minutesSlider = nullptr;
    QLabel* m_minutesLabel = nullptr;
    QGroupBox* m_labelFrame = nullptr; // hidden; only its rectangle is used
};
