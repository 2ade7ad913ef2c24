#include "paper/CPicture.h"

#include "platform/MessageBox.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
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

// Closes the descriptor on every way out of the load.
struct FileHandle
{
    int fd;
    ~FileHandle()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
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

    // Non-blocking, so that a FIFO put in a picture's place cannot stall the program;
    // the type is checked on the opened file, so it cannot change after the check.
    const FileHandle file{
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return unopenable(OpenErrorReason(errno));
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0)
        return unopenable(OpenErrorReason(errno));
    if (S_ISDIR(info.st_mode))
        return unopenable(QStringLiteral("这是一个文件夹，不是图片文件"));
    if (!S_ISREG(info.st_mode))
        return unopenable(QStringLiteral("这不是一个普通文件"));
    if (info.st_size > kMaxFileSize)
        return unopenable(QStringLiteral("文件太大（超过 %1 MB），不能作为背景图片")
                              .arg(kMaxFileSize / (1024 * 1024)));
    // An empty file counts as undecodable: nothing to say, nothing held.
    if (info.st_size <= 0)
        return !decode; // opened fine: the decoding will find nothing to show
    if (!decode)
        return true;

    const auto size = static_cast<std::size_t>(info.st_size);
    const std::unique_ptr<char[]> bytes(new (std::nothrow) char[size]);
    if (!bytes) {
        if (report)
            ShowPictureError(QStringLiteral("Can not allocate enough memory\t"));
        return false;
    }
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(file.fd, bytes.get() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // the file shrank or a read failed: decode what arrived
        got += static_cast<std::size_t>(n);
    }
    if (got == 0)
        return false;
    return LoadFromMemory(QByteArray::fromRawData(bytes.get(), static_cast<qsizetype>(got)),
                          failures);
}

bool CPicture::LoadFromMemory(const QByteArray& data, Failures failures)
{
    static const bool jpegReaderPresent =
        QImageReader::supportedImageFormats().contains(QByteArrayLiteral("jpeg"));
    if (!jpegReaderPresent) {
        if (failures == Failures::Reported)
            ShowPictureError(QStringLiteral("IPicture interface is not supported\t"));
        return false;
    }

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The pictures are JPEG files whatever their content: a PNG named .jpg is not
    // one. Qt's allocation limit stays in force, so a header that declares a huge
    // picture is refused before anything is allocated for it.
    QImageReader reader(&buffer, QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);
    ++m_decodes;
    QImage picture = reader.read();
    if (picture.isNull())
        return false;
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
    m_picture = QImage();
    m_scaled = QImage();
}

bool CPicture::Draw(QPainter* painter, const QRect& rect) const
{
    if (painter == nullptr || !painter->isActive() || m_picture.isNull())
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
