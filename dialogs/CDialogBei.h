#pragma once

#include "paper/CPicture.h"

#include <QDialog>
#include <QRgb>

struct AppSettings;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "背景图设置": how each paper gets its background (rotating, or one fixed picture, or
// none) with a live preview, and the background music switch. "确定" stores the picture
// choice and saves; the music buttons take effect and save on every click, so "取消"
// undoes only the picture choice.
class CDialogBei final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD_BACKGROUND_SET = 130;
    static constexpr int IDC_PIC_LIST = 1001;
    static constexpr int IDC_AUTO_ROTATE = 1002;
    static constexpr int IDC_FIXED_PIC = 1003;
    static constexpr int IDC_PREVIEW = 1004;
    static constexpr int IDC_MUSIC_ON = 1014;
    static constexpr int IDC_MUSIC_OFF = 1015;

    // Shows the settings' choices; confirming or a music click changes and saves them.
    explicit CDialogBei(AppSettings& settings, QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QRadioButton* autoRotate() const { return m_autoRotate; }
    QRadioButton* fixedPicture() const { return m_fixedPicture; }
    QComboBox* picList() const { return m_picList; }
    QRadioButton* musicOn() const { return m_musicOn; }
    QRadioButton* musicOff() const { return m_musicOff; }

    // The preview group box's rectangle with its top moved down past the box's title.
    QRect PreviewRect() const;
    // The picture number of the selected item; -1 for "无背景" or no selection.
    int SelectedPicture() const;
    // The picture the preview shows, decoded once per choice and per version of its file.
    const CPicture& previewPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnInitDialog();
    void OnConfirm();
    void OnSelchangePicList();
    void OnMusicOn();
    void OnMusicOff();
    void OnPaint();
    void ReportUnreadablePicture();
    // Makes m_picture the selected picture as its file stands now, decoding only when
    // the choice or the file has changed since the last decode. Failures are told in a
    // box only when asked, and then once per choice and file version.
    void UpdatePreviewPicture(CPicture::Failures failures);

    // What tells one version of a picture file from another without opening it.
    struct FileVersion
    {
        int index = -2; // the choice decoded; -2: none yet
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;  // nanoseconds
        friend bool operator==(const FileVersion&, const FileVersion&) = default;
    };
    static FileVersion VersionOf(int index);

    AppSettings& m_settings;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QComboBox* m_picList = nullptr;
    QRadioButton* m_autoRotate = nullptr;
    QRadioButton* m_fixedPicture = nullptr;
    QGroupBox* m_preview = nullptr;
    QRadioButton* m_musicOn = nullptr;
    QRadioButton* m_musicOff = nullptr;
    bool m_shownOnce = false;
    CPicture m_picture;
    FileVersion m_pictureVersion;   // of the file m_picture was last loaded from
    bool m_versionReported = false; // whether that load could tell its failure
};
