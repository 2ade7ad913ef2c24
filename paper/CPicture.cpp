#include "paper/CPicture.h"

#include "platform/MessageBox.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <cerrno>
#include <utility>

namespace {
void ShowPictureError(const QString& text)
{
    ShowMessageBox(MessageBoxRequest{text, QStringLiteral("CPicture Error"), MessageIcon::Critical,
                                     QStringLiteral("OK")});
}

QString OpenErrorReason(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("文件不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一个文件夹不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有读取这个文件的权限");
    default:
        return qt_error_string(error);
    }
}

void ReportUnopenable(const QString& path, const QString& reason)
{
    ShowPictureError(
        QStringLiteral("无法打开图片文件“%1”：%2。").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

bool CPicture::LoadFromFile(const QString& path, Failures failures)
{
    return Load(path, failures, true);
}

bool CPicture::PrepareFile(const QString& path)
{
    const bool openable = Load(path, Failures::Reported, false);
    if (openable)
        m_prepared = path;
    return openable;
}

bool CPicture::DecodePrepared()
{
    const QString path = std::exchange(m_prepared, QString());
    return !path.isEmpty() && Load(path, Failures::Silent, true);
}

bool CPicture::Load(const QString& path, Failures failures, bool decode)
{
    Free();
    const bool report = failures == Failures::Reported;
    const auto unopenable = [&](const QString& reason) {
        if (report)
            ReportUnopenable(path, reason);
        return false;
    };

    // A FIFO put in a picture's place is never opened, so it cannot stall the program.
    RegularFile file(path, kMaxFileSize);
    switch (file.status()) {
    case RegularFile::Status::Open:
        break;
    case RegularFile::Status::Missing:
    case RegularFile::Status::Unopenable:
        return unopenable(OpenErrorReason(file.error()));
    case RegularFile::Status::Folder:
        return unopenable(QStringLiteral("这是一个文件夹，不是图片文件"));
    case RegularFile::Status::NotRegular:
        return unopenable(QStringLiteral("这不是一个普通文件"));
    case RegularFile::Status::TooLarge:
        return unopenable(QStringLiteral("文件太大（超过 %1 MB），不能作为背景图片")
                              .arg(kMaxFileSize / (1024 * 1024)));
    }
    // An empty file counts as undecodable: nothing to say, nothing held.
    if (file.size() <= 0)
        return !decode; // opened fine: the decoding will find nothing to show
    if (!decode)
        return true;

    QByteArray bytes;
    if (file.ReadAll(bytes) == RegularFile::Read::NoMemory) {
        if (report)
            ShowPictureError(QStringLiteral("Can not allocate enough memory\t"));
        return false;
    }
    // A file that shrank or failed part-way: what arrived is decoded.
    if (bytes.isEmpty())
        return false;
    const bool decoded = LoadFromMemory(bytes, failures);
    if (decoded)
        m_bytes = std::move(bytes);
    return decoded;
}

bool CPicture::LoadFromMemory(const QByteArray& data, Failures failures) const
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The pictures are JPEG files whatever their content: a PNG named .jpg is not
    // one. Qt's allocation limit stays in force, so a header that declares a huge
    // picture is refused before anything is allocated for it.
    QImageReader reader(&buffer, QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        // Only a picture that did not decode asks whether Qt reads JPEG at all: the
        // list of formats reads every image plugin's description.
        static const bool jpegReaderPresent =
            QImageReader::supportedImageFormats().contains(QByteArrayLiteral("jpeg"));
        if (!jpegReaderPresent) {
            if (failures == Failures::Reported)
                ShowPictureError(QStringLiteral("IPicture interface is not supported\t"));
            return false;
        }
        ++m_decodes;
        return false;
    }
    ++m_decodes;
    // The buffers painted into are RGB32; a picture in the same format is copied, not
    // converted, on every paint.
    if (picture.format() != QImage::Format_RGB32)
        picture.convertTo(QImage::Format_RGB32);
    m_picture = std::move(picture);
    return !m_picture.isNull();
}

void CPicture::Free()
{
    m_prepared.clear();
    m_bytes.clear();
    Release();
}

void CPicture::Release()
{
    m_picture = QImage();
    m_scaled = QImage();
}

bool CPicture::Restore()
{
    if (m_picture.isNull() && !m_bytes.isEmpty())
        LoadFromMemory(QByteArray(m_bytes), Failures::Silent);
    return HasPicture();
}

bool CPicture::Draw(QPainter* painter, const QRect& rect) const
{
    if (painter == nullptr || !painter->isActive())
        return false;
    if (m_picture.isNull() && !m_bytes.isEmpty())
        LoadFromMemory(m_bytes, Failures::Silent);
    if (m_picture.isNull())
        return false;
    if (rect.isEmpty())
        return true;

    if (painter->transform().type() <= QTransform::TxTranslate) {
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
        if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != ratio) {
            m_scaled = m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
        }
        if (!m_scaled.isNull()) {
            painter->drawImage(rect.topLeft(), m_scaled);
            return true;
        }
        // A target too large to keep a copy of is still covered, scaled on the fly.
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(rect), m_picture);
    painter->restore();
    return true;
}
