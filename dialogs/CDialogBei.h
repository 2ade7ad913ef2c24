#pragma once

#include "paper/CPicture.h"

#include <QDialog>
#include <QRgb>

struct AppSettings;
class QComboBox;
class QFileSystemWatcher;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "背景图设置": how each paper gets its background (rotating, or one fixed picture, or
// none) with a live preview, and the background music switch. "确定" reports the picture
// choice before the dialog closes; each click on a music button, also on the one already
// checked, reports the switch at once. The owner stores, saves and plays: "取消" drops
// only the picture choice.
class CDialogBei final : public QDialog
{
    Q_OBJECT

public:
    // Shows the settings' choices.
    explicit CDialogBei(const AppSettings& settings, QWidget* parent = nullptr);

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

Q_SIGNALS:
    // "确定": "自动轮换" checked or not, and the picture chosen (-1: none).
    void pictureConfirmed(bool rotating, int picture);
    // "开" (true) or "关" clicked.
    void musicSwitched(bool on);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnInitDialog(const AppSettings& settings);
    void OnConfirm();
    void OnSelchangePicList();
    void OnPaint();
    void ReportUnreadablePicture();
    // Watches the selected picture's file and its folder, so that a picture replaced
    // while the dialog is open shows as it is now, without a paint ever opening it.
    void WatchSelectedPicture();
    void OnPictureFileChanged();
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

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QComboBox* m_picList = nullptr;
    QRadioButton* m_autoRotate = nullptr;
    QRadioButton* m_fixedPicture = nullptr;
    QGroupBox* m_preview = nullptr;
    QRadioButton* m_musicOn = nullptr;
    QRadioButton* m_musicOff = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
    bool m_shownOnce = false;
    CPicture m_picture;
    FileVersion m_pictureVersion;   // of the file m_picture was last loaded from
    bool m_versionReported = false; // whether that load could tell its failure
};
