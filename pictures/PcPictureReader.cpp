#include "pictures/PcPictureReader.h"

#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "machine/HostFile.h"

namespace pixlor::ui {

namespace {

uint32_t Le16(const QByteArray& b, int at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t Le32(const QByteArray& b, int at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// False when the file ends before the pixel data that its header promises: the BMP handler
// would take such a file and leave the missing rows as whatever memory the picture was given.
// Headers it cannot make sense of are left to the handler, which refuses them itself.
bool PixelDataComplete(QIODevice& device)
{
    // The picture starts at the beginning of the device, wherever the handler has got to.
    const qint64 at = device.pos();
    if (device.isSequential() || !device.seek(0))
        return false;
    const QByteArray head = device.read(38);
    if (!device.seek(at))
        return false;
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return true;
    const uint64_t offset = Le32(head, 10);
    const uint32_t infoSize = Le32(head, 14);
    int64_t width, height;
    uint32_t bits, compression = 0, imageSize = 0;
    if (infoSize == 12) { // OS/2 core header
        width = Le16(head, 18);
        height = Le16(head, 20);
        bits = Le16(head, 24);
    } else if (infoSize >= 40 && head.size() >= 38) {
        width = int32_t(Le32(head, 18));
        height = int32_t(Le32(head, 22));
        bits = Le16(head, 28);
        compression = Le32(head, 30);
        imageSize = Le32(head, 34);
    } else {
        return true;
    }
    enum { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };
    uint64_t pixelBytes;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        const uint64_t rowBytes = (uint64_t(width < 0 ? -width : width) * bits + 31) / 32 * 4;
        pixelBytes = rowBytes * uint64_t(height < 0 ? -height : height);
    } else if (compression == Rle8 || compression == Rle4) {
        pixelBytes = imageSize; // the size of the compressed data
    } else {
        return true;
    }
    const qint64 size = device.size();
    return size >= 0 && uint64_t(size) >= offset + pixelBytes;
}

// The image reader's own allocation limit (Qt's default is 128 MiB in Qt 6.4) would refuse
// pictures the program takes: while a picture is read, it allows the largest one the program
// allows, as 32-bit pixels (the program's limit is checked before). The limit is the reader's
// global, so it is put back afterwards.
class ProgramAllocationLimit {
public:
    ProgramAllocationLimit() : saved_(QImageReader::allocationLimit())
    {
        constexpr int64_t Needed = (MaxPicturePixels * 4 + (1 << 20) - 1) >> 20; // MiB
        if (saved_ != 0 && saved_ < Needed)
            QImageReader::setAllocationLimit(int(Needed));
    }
    ~ProgramAllocationLimit() { QImageReader::setAllocationLimit(saved_); }
    ProgramAllocationLimit(const ProgramAllocationLimit&) = delete;
    ProgramAllocationLimit& operator=(const ProgramAllocationLimit&) = delete;

private:
    const int saved_;
};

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
    if (!PixelDataComplete(*reader.device()))
        return PictureError::Decode;
    QImage image;
    {
        const ProgramAllocationLimit limit;
        if (!reader.read(&image) || image.isNull())
            return PictureError::Decode;
    }
    if (!PictureSizeAllowed(image.width(), image.height()))
        return PictureError::TooLarge;
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return PictureError::Decode;
    out.Width = image.width();
    out.Height = image.height();
    // Copied row by row into reserved room: a picture of hundreds of megabytes is not filled
    // with zeros first.
    const size_t count = size_t(out.Width) * size_t(out.Height);
    out.Pixels.reserve(count);
    for (int y = 0; y < out.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        out.Pixels.insert(out.Pixels.end(), row, row + out.Width);
    }
    uint32_t* pixels = out.Pixels.data();
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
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
    const int fd = OpenRegularFile(QFile::encodeName(fileName).toStdString(), O_RDONLY);
    if (fd < 0)
        return PictureError::Open;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return PictureError::Open;
    }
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
