#include "pictures/PcPictureReader.h"

#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace pixlor::ui {

namespace {

// Reads with the BMP handler only; the size from the header is checked before any pixels are
// allocated.
PictureError ReadBmp(QImageReader& reader, PcPicture& out)
{
    out.Clear();
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.device() || (!reader.device()->isOpen() && !reader.device()->open(QIODevice::ReadOnly)))
        return PictureError::Open;
    if (!reader.canRead())
        return PictureError::Decode;
    const QSize size = reader.size();
    if (!size.isValid())
        return PictureError::Decode;
    if (!PictureSizeAllowed(size.width(), size.height()))
        return PictureError::TooLarge;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return PictureError::Decode;
    if (!PictureSizeAllowed(image.width(), image.height()))
        return PictureError::TooLarge;
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return PictureError::Decode;
    out.Width = image.width();
    out.Height = image.height();
    out.Pixels.resize(size_t(out.Width) * size_t(out.Height));
    for (int y = 0; y < out.Height; ++y)
        std::memcpy(out.Pixels.data() + size_t(y) * size_t(out.Width), image.constScanLine(y),
                    size_t(out.Width) * sizeof(uint32_t));
    for (uint32_t& p : out.Pixels)
        p |= 0xFF000000u;
    return PictureError::None;
}

} // namespace

PictureError ReadPcPicture(const QString& fileName, int minWidth, int minHeight, PcPicture& out)
{
    out.Clear();
    const PcPictureKind kind = PcPictureKindOf(fileName.toStdString());
    if (kind == PcPictureKind::Unknown)
        return PictureError::UnknownFormat;
    if (kind == PcPictureKind::Jpeg)
        return DecodeJpegFile(QFile::encodeName(fileName).toStdString(), minWidth, minHeight, out);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return PictureError::Open;
    QImageReader reader(&file, "bmp");
    const PictureError e = ReadBmp(reader, out);
    if (e != PictureError::None)
        out.Clear();
    return e;
}

PictureError DecodeBmpMemory(const QByteArray& bytes, PcPicture& out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    const PictureError e = ReadBmp(reader, out);
    if (e != PictureError::None)
        out.Clear();
    return e;
}

} // namespace pixlor::ui
