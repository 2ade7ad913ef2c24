#include "dialogs/CDialogBei.h"

#include "dialogs/DialogTemplate.h"
#include "paper/CPicture.h"
#include "paper/PaperStyle.h"
#include "settings/AppSettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <sys/stat.h>

CDialogBei::CDialogBei(const AppSettings& settings, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("背景图设置"));
    SetDialogFrame(this);
    setFont(DialogTemplateFont());
    setFixedSize(DialogUnitsToPixels(0, 0, 365, 176).size());

    // Created in the template's order, which is also the tab order.
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setGeometry(DialogUnitsToPixels(243, 155, 50, 14));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setGeometry(DialogUnitsToPixels(308, 155, 50, 14));

    AddGroupBox(this, QStringLiteral("背景图设置"), DialogUnitsToPixels(7, 7, 122, 77));
    auto* listCaption = new QLabel(QStringLiteral("指定背景图片"), this);
    listCaption->setGeometry(DialogUnitsToPixels(17, 53, 49, 8));
    listCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_picList = new QComboBox(this);
    // The template's height is that of the dropped list; closed, the box is as high as
    // its font needs.
    const QRect listArea = DialogUnitsToPixels(15, 66, 107, 75);
    m_picList->setGeometry(listArea.x(), listArea.y(), listArea.width(),
                           m_picList->sizeHint().height());

    m_autoRotate =
        AddRadioButton(this, QStringLiteral("自动轮换"), DialogUnitsToPixels(16, 22, 103, 13));
    m_fixedPicture =
        AddRadioButton(this, QStringLiteral("指定背景图"), DialogUnitsToPixels(16, 37, 103, 13));

    m_preview =
        AddGroupBox(this, QStringLiteral("背景图预览"), DialogUnitsToPixels(133, 7, 225, 141));

    AddGroupBox(this, QStringLiteral("背景音乐开关"), DialogUnitsToPixels(7, 92, 122, 55));
    m_musicOn = AddRadioButton(this, QStringLiteral("开"), DialogUnitsToPixels(18, 112, 43, 13));
    m_musicOff = AddRadioButton(this, QStringLiteral("关"), DialogUnitsToPixels(65, 112, 43, 13));

    // Siblings on one dialog, so each pair needs its own group to exclude only its partner.
    auto* pictureMode = new QButtonGroup(this);
    pictureMode->addButton(m_autoRotate);
    pictureMode->addButton(m_fixedPicture);
    auto* music = new QButtonGroup(this);
    music->addButton(m_musicOn);
    music->addButton(m_musicOff);

    m_watcher = new QFileSystemWatcher(this);
    OnInitDialog(settings);

    connect(m_okButton, &QPushButton::clicked, this, &CDialogBei::OnConfirm);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_picList, &QComboBox::currentIndexChanged, this, &CDialogBei::OnSelchangePicList);
    // Every click counts, also on the button that is already checked.
    connect(m_musicOn, &QRadioButton::clicked, this, [this] { Q_EMIT musicSwitched(true); });
    connect(m_musicOff, &QRadioButton::clicked, this, [this] { Q_EMIT musicSwitched(false); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &CDialogBei::OnPictureFileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &CDialogBei::OnPictureFileChanged);
}

void CDialogBei::OnInitDialog(const AppSettings& settings)
{
    if (settings.autoSet == 1)
        m_autoRotate->setChecked(true);
    else
        m_fixedPicture->setChecked(true);

    m_picList->addItem(QStringLiteral("无背景"), -1);
    for (int i = 0; i <= 9; ++i)
        m_picList->addItem(QStringLiteral("%1.jpg").arg(i), i);
    // A number that no item carries leaves the list without a selection.
    m_picList->setCurrentIndex(m_picList->findData(settings.picIndex));

    if (settings.musicOn == 1)
        m_musicOn->setChecked(true);
    else
        m_musicOff->setChecked(true);
}

int CDialogBei::SelectedPicture() const
{
    return m_picList->currentIndex() < 0 ? -1 : m_picList->currentData().toInt();
}

QRect CDialogBei::PreviewRect() const
{
    return m_preview->geometry().adjusted(0, 10, 0, 0);
}

void CDialogBei::OnConfirm()
{
    Q_EMIT pictureConfirmed(m_autoRotate->isChecked(), SelectedPicture());
    accept();
}

void CDialogBei::OnSelchangePicList()
{
    WatchSelectedPicture();
    update(PreviewRect());
    ReportUnreadablePicture();
}

void CDialogBei::WatchSelectedPicture()
{
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    const int index = SelectedPicture();
    if (index < 0)
        return;
    // The folder tells of a picture that appears, goes or is renamed into place; the
    // file of one written where it stands. Neither is opened.
    const QString path = BackgroundPicturePath(index);
    for (const QString& watch : {QFileInfo(path).path(), path}) {
        if (QFileInfo::exists(watch))
            m_watcher->addPath(watch);
    }
}

void CDialogBei::OnPictureFileChanged()
{
    WatchSelectedPicture(); // a file replaced by another is watched afresh
    // A picture that cannot be read was reported when it was chosen; not again here.
    UpdatePreviewPicture(CPicture::Failures::Silent);
    update(PreviewRect());
}

void CDialogBei::ReportUnreadablePicture()
{
    // Said once per choice, here and never from a paint: a box over the preview makes
    // it paint again, and a box from the paint would bring the next box without end.
    UpdatePreviewPicture(CPicture::Failures::Reported);
}

CDialogBei::FileVersion CDialogBei::VersionOf(int index)
{
    FileVersion version;
    version.index = index;
    if (index < 0)
        return version;
    // Looked up without opening: a FIFO in a picture's place must not stall the dialog.
    struct stat info = {};
    if (::stat(QFile::encodeName(BackgroundPicturePath(index)).constData(), &info) != 0)
        return version;
    version.exists = true;
    version.device = info.st_dev;
    version.inode = info.st_ino;
    version.size = info.st_size;
    version.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    version.changed = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return version;
}

void CDialogBei::UpdatePreviewPicture(CPicture::Failures failures)
{
    const FileVersion version = VersionOf(SelectedPicture());
    const bool report = failures == CPicture::Failures::Reported;
    // A silent load that failed has not told the user yet; a good one has nothing to tell.
    if (version == m_pictureVersion && (!report || m_versionReported || m_picture.HasPicture()))
        return;
    m_pictureVersion = version;
    m_versionReported = report;
    if (version.index < 0)
        m_picture.Free();
    else
        m_picture.LoadFromFile(BackgroundPicturePath(version.index), failures);
}

void CDialogBei::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Decoded before the first paint, which only draws what is held.
        WatchSelectedPicture();
        UpdatePreviewPicture(CPicture::Failures::Silent);
        // Told after the dialog is on screen, so the box stands over it.
        QMetaObject::invokeMethod(this, &CDialogBei::ReportUnreadablePicture, Qt::QueuedConnection);
    }
}

void CDialogBei::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CDialogBei::OnPaint()
{
    QPainter painter(this);
    const QRect rc = PreviewRect();
    if (SelectedPicture() < 0) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(kPlainBackground));
        painter.drawRect(rc.adjusted(0, 0, -1, -1));
        return;
    }
    // Only what is held for the selected picture: one that cannot be read leaves the
    // preview undrawn.
    if (m_pictureVersion.index == SelectedPicture())
        m_picture.Draw(&painter, rc);
}
