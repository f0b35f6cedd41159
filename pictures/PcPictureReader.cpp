#include "pictures/PcPictureReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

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
    // Compressed as runs, which may leave pixels out: the handler does not touch those.
    bool Runs = false;
    // False when the file ends before the pixel data that the header promises: the handler
    // would take such a file and leave the missing rows as whatever memory the picture was given.
    bool DataComplete = true;
};

// False when the device cannot be read from its start. The header is read as the handler reads
// it: a Windows info header of 40, 64, 108 or 124 bytes in full, any other size as the OS/2 core
// header of 12 bytes (16-bit signed sides), and the pixels start where the handler starts reading
// them, after the info header, the colour masks that follow a Windows header of 40 or 64 bytes
// (bit fields of 16 or 32 bits) and the palette, or later if the file header's offset lies
// further on.
bool ReadBmpHeader(QIODevice& device, BmpHeader& out)
{
    out = BmpHeader{};
    // The picture starts at the beginning of the device, wherever the handler has got to.
    const qint64 at = device.pos();
    if (device.isSequential() || !device.seek(0))
        return false;
    const QByteArray head = device.read(54);
    if (!device.seek(at))
        return false;
    if (head.size() < 18 || head[0] != 'B' || head[1] != 'M')
        return true;
    const int32_t offset = int32_t(Le32(head, 10));
    const uint32_t infoSize = Le32(head, 14);
    const bool windows = infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124;
    int64_t width, height;
    uint32_t bits, compression = 0, imageSize = 0, colours = 0;
    if (windows && head.size() >= 54) {
        width = int32_t(Le32(head, 18));
        height = int32_t(Le32(head, 22));
        bits = Le16(head, 28);
        compression = Le32(head, 30);
        imageSize = Le32(head, 34);
        colours = Le32(head, 46);
    } else if (!windows && head.size() >= 26) {
        width = int16_t(Le16(head, 18));
        height = int16_t(Le16(head, 20));
        bits = Le16(head, 24);
    } else {
        return true;
    }
    out.Known = true;
    out.Width = width;
    out.Height = height < 0 ? -height : height;
    enum { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };
    // The handler seeks to the end of the info header; a size it cannot seek to (negative as
    // a signed number) leaves it after the 12 bytes it has read.
    uint64_t pixelsAt = int32_t(infoSize) < 0 ? 14 + 12 : 14 + uint64_t(infoSize);
    if (infoSize < 108 && windows && compression == BitFields && (bits == 16 || bits == 32))
        pixelsAt += 12;
    if (bits == 1 || bits == 4 || bits == 8)
        pixelsAt += uint64_t(colours ? colours : 1u << bits) * (infoSize == 12 ? 3 : 4);
    if (offset >= 0 && uint64_t(offset) > pixelsAt)
        pixelsAt = uint64_t(offset);
    uint64_t pixelBytes;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        const uint64_t rowBytes = (uint64_t(width < 0 ? -width : width) * bits + 31) / 32 * 4;
        pixelBytes = rowBytes * uint64_t(out.Height);
    } else if (compression == Rle8 || compression == Rle4) {
        out.Runs = true;
        pixelBytes = imageSize; // the size of the compressed data
    } else {
        return true;
    }
    const qint64 size = device.size();
    out.DataComplete = size >= 0 && uint64_t(size) >= pixelsAt + pixelBytes;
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

// A picture of the handler's format and size with every byte of its pixels set to byte.
QImage FilledPicture(QSize size, QImage::Format format, uint8_t byte)
{
    QImage image(size, format);
    if (!image.isNull())
        std::memset(image.bits(), byte, size_t(image.sizeInBytes()));
    return image;
}

// Decodes the picture once more, from the device's start, into image.
bool ReadAgain(QIODevice& device, QImage& image)
{
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read(&image);
}

// The pixels of one byte each that differ between the decode into bytes 00 and the one into
// bytes FF were left out by the file: they are black.
void BlackWhereLeftOut(const QImage& zeros, const QImage& ones, PcPicture& out)
{
    for (int y = 0; y < out.Height; ++y) {
        const uchar* a = zeros.constScanLine(y);
        const uchar* b = ones.constScanLine(y);
        uint32_t* dest = out.Pixels.data() + size_t(y) * size_t(out.Width);
        for (int x = 0; x < out.Width; ++x)
            if (a[x] != b[x])
                dest[x] = 0xFF000000u;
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
    // The handler decodes into a cleared picture of its own format. Runs may leave pixels out:
    // a second decode into a picture of bytes FF finds them, and they come out black.
    QImage image = FilledPicture(size, format, 0x00);
    if (image.isNull() || !reader.read(&image) || image.size() != size) {
        out.Clear();
        return PictureError::Decode;
    }
    QImage ones;
    if (header.Runs) {
        ones = FilledPicture(size, format, 0xFF);
        QIODevice& device = *reader.device();
        if (ones.isNull() || !device.seek(0) || !ReadAgain(device, ones) || ones.size() != size ||
            ones.format() != image.format() || image.depth() != 8) {
            out.Clear();
            return PictureError::Decode;
        }
    }
    out.Pixels.resize(size_t(width) * size_t(height));
    CopyConverted(image, out);
    if (header.Runs)
        BlackWhereLeftOut(image, ones, out);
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
