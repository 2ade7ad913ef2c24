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
// "确定" reports the choice, for its owner to store and save, before the dialog closes;
// "取消" and the close box report nothing.
class CDialogTimeSet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr QRgb kLabelColour = qRgb(166, 202, 240);
    static constexpr QRgb kLabelTextColour = qRgb(255, 0, 0);

    // Shows the settings' limit.
    explicit CDialogTimeSet(const AppSettings& settings, QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QRadioButton* timerYes() const { return m_timerYes; }
    QRadioButton* timerNo() const { return m_timerNo; }
    QSlider* minutesSlider() const { return m_minutesSlider; }
    QLabel* minutesLabel() const { return m_minutesLabel; }
    // The light-blue panel behind the label: the hidden frame's rectangle.
    QRect LabelFrameRect() const;

Q_SIGNALS:
    // "确定": the limit on ("是") or off ("否"), and the slider's minutes.
    void confirmed(bool limitOn, int minutes);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnInitDialog(const AppSettings& settings);
    void OnConfirm();
    void OnSliderCustomDraw();
    void OnPaint();

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QRadioButton* m_timerYes = nullptr;
    QRadioButton* m_timerNo = nullptr;
    QSlider* m_minutesSlider = nullptr;
    QLabel* m_minutesLabel = nullptr;
    QGroupBox* m_labelFrame = nullptr; // hidden; only its rectangle is used
};
