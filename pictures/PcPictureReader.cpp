#include "pictures/PcPictureReader.h"

#include <algorithm>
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

// What the import takes from a BMP's header, read by itself: the image reader's own size is
// wrong for pictures stored top down (the height keeps its sign), and it reports no size at all
// for one beyond its allocation limit.
struct BmpHeader {
    bool Known = false; // a header this reader makes sense of; others are left to the handler
    int64_t Width = 0;
    int64_t Height = 0; // without the sign of a picture stored top down
    // False when the file ends before the pixel data that the header promises: the handler
    // would take such a file and leave the missing rows as whatever memory the picture was given.
    bool DataComplete = true;
};

// False when the device cannot be read from its start.
bool ReadBmpHeader(QIODevice& device, BmpHeader& out)
{
    out = BmpHeader{};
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
    out.Known = true;
    out.Width = width;
    out.Height = height < 0 ? -height : height;
    enum { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };
    uint64_t pixelBytes;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        const uint64_t rowBytes = (uint64_t(width < 0 ? -width : width) * bits + 31) / 32 * 4;
        pixelBytes = rowBytes * uint64_t(out.Height);
    } else if (compression == Rle8 || compression == Rle4) {
        pixelBytes = imageSize; // the size of the compressed data
    } else {
        return true;
    }
    const qint64 size = device.size();
    out.DataComplete = size >= 0 && uint64_t(size) >= offset + pixelBytes;
    return true;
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

void SetAlpha(uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] |= 0xFF000000u;
}

// Copies a decoded picture of any format into out, which has its size, a strip of rows at a
// time, so that no second copy of the whole picture is made.
void CopyConverted(const QImage& image, PcPicture& out)
{
    constexpr int StripRows = 64;
    const size_t width = size_t(out.Width);
    for (int y = 0; y < out.Height; y += StripRows) {
        QImage strip = image.copy(0, y, out.Width, std::min(StripRows, out.Height - y));
        strip.convertTo(QImage::Format_RGB32);
        for (int row = 0; row < strip.height(); ++row) {
            const auto* in = reinterpret_cast<const uint32_t*>(strip.constScanLine(row));
            uint32_t* dest = out.Pixels.data() + size_t(y + row) * width;
            std::copy_n(in, width, dest);
            SetAlpha(dest, width);
        }
    }
}

// Reads with the BMP handler only; the size from the header is checked before any pixels are
// allocated. Pictures of 32-bit pixels (every BMP of 16, 24 or 32 bits) are decoded straight
// into the result, the others converted from the handler's picture.
PictureError ReadBmp(QImageReader& reader, PcPicture& out)
{
    out.Clear();
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.device() || (!reader.device()->isOpen() && !reader.device()->open(QIODevice::ReadOnly)))
        return PictureError::Open;
    if (!reader.canRead())
        return PictureError::Decode;
    BmpHeader header;
    if (!ReadBmpHeader(*reader.device(), header))
        return PictureError::Decode;
    int64_t width = header.Width, height = header.Height;
    if (!header.Known) {
        const QSize size = reader.size();
        width = size.width();
        height = size.height();
    }
    if (width <= 0 || height <= 0)
        return PictureError::Decode;
    if (!PictureSizeAllowed(width, height))
        return PictureError::TooLarge;
    if (!header.DataComplete)
        return PictureError::Decode;
    out.Width = int(width);
    out.Height = int(height);
    const QSize size(out.Width, out.Height);
    const QImage::Format format = reader.imageFormat();
    const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
    const ProgramAllocationLimit limit;
    if (direct) {
        out.Pixels.resize(size_t(width) * size_t(height));
        auto* pixels = reinterpret_cast<uchar*>(out.Pixels.data());
        QImage image(pixels, out.Width, out.Height, qsizetype(out.Width) * 4, format);
        if (!reader.read(&image) || image.size() != size) {
            out.Clear(); // nothing half read is left behind
            return PictureError::Decode;
        }
        if (image.constBits() != pixels) // the handler chose a picture of its own after all
            CopyConverted(image, out);
        else
            SetAlpha(out.Pixels.data(), out.Pixels.size());
        return PictureError::None;
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size) {
        out.Clear();
        return PictureError::Decode;
    }
    out.Pixels.resize(size_t(width) * size_t(height));
    CopyConverted(image, out);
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
