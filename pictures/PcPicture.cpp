/*
 * Turns PC picture errors into messages, checks picture sizes, tells JPEG from BMP by extension,
 * decodes JPEG through libjpeg and stretches one canvas over another. A JPEG goes from
 * DecodeJpegFile or DecodeJpegMemory to DecodeJpegFrom, which sets up the decompressor with error
 * and progress hooks that longjmp and a memory cap. DecodeJpeg then decodes inside its setjmp
 * frame, and DecodeJpegFrom destroys the decompressor afterwards. Every failure leaves out
 * cleared.
 */
#include "pictures/PcPicture.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "machine/AsciiCase.h"
#include "machine/HostFile.h"

namespace pixlor {

const char* PictureErrorText(PictureError e)
{
    switch (e) {
    case PictureError::None: return "";
    case PictureError::Open: return "Couldn't open file!";
    case PictureError::UnknownFormat: return "Couldn't determine file format!";
    case PictureError::Decode: return "Couldn't decode picture!";
    case PictureError::TooLarge: return "Picture is too large!";
    }
    // Reached only for a value outside the enum's named ones.
    return "";
}

bool PictureSizeAllowed(int64_t width, int64_t height)
{
    // The sides are checked first, so the product is at most 16384 x 16384 and cannot overflow;
    // that picture (268,435,456 pixels) is still refused by the pixel cap.
    return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide &&
           width * height <= MaxPicturePixels;
}

PcPictureKind PcPictureKindOf(std::string_view fileName)
{
    if (EndsWithIgnoringCase(fileName, ".jpg") || EndsWithIgnoringCase(fileName, ".jpeg"))
        return PcPictureKind::Jpeg;
    if (EndsWithIgnoringCase(fileName, ".bmp"))
        return PcPictureKind::Bmp;
    return PcPictureKind::Unknown;
}

namespace {

// libjpeg's fatal errors come back here through longjmp instead of ending the program.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Progressive files may hold a great many scans that each cost a pass over the picture.
constexpr int MaxJpegScans = 500;
// Memory libjpeg may take for its own buffers (coefficients of progressive files and such).
constexpr long MaxJpegMemory = 512L * 1024 * 1024;

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    // cinfo->err points at pub, the first member of JpegErrors, so the cast reaches the jump
    // buffer.
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// libjpeg's warnings and messages are dropped rather than printed.
void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo)
{
    // libjpeg calls this while decoding; past MaxJpegScans scans it jumps back like a fatal error,
    // so the caller reports Decode.
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans)
        std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// The pixel layout that reads as 0xAARRGGBB in a uint32_t on this machine.
constexpr J_COLOR_SPACE NativeArgb = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Everything that may end in libjpeg's error exit runs inside this function, so the jump lands
// in a frame that owns nothing with a destructor.
PictureError DecodeJpeg(jpeg_decompress_struct& cinfo, std::FILE* file, const uint8_t* data, size_t size,
                        int minWidth, int minHeight, PcPicture& out)
{
    // setjmp returns nonzero when either hook jumps back; out is cleared because the jump may come
    // in the middle of filling it.
    if (setjmp(reinterpret_cast<JpegErrors*>(cinfo.err)->jump)) {
        out.Clear();
        return PictureError::Decode;
    }
    if (file)
        jpeg_stdio_src(&cinfo, file);
    else
        jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Checked on the header's size, before any pixels are allocated.
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height))
        return PictureError::TooLarge;

    cinfo.out_color_space = NativeArgb;
    // The wanted size is at least 1 and at most the picture's own size.
    const unsigned wantW = std::min<unsigned>(unsigned(std::max(minWidth, 1)), cinfo.image_width);
    const unsigned wantH = std::min<unsigned>(unsigned(std::max(minHeight, 1)), cinfo.image_height);
    cinfo.scale_denom = 8;
    // Tries scales num/8 from smallest upward and keeps the first one that covers the wanted size.
    // For example, 4000x3000 with 320x200 wanted stops at 1/8, giving 500x375. num 8 is full size.
    for (unsigned num = 1; num <= 8; ++num) {
        cinfo.scale_num = num;
        jpeg_calc_output_dimensions(&cinfo);
        if (cinfo.output_width >= wantW && cinfo.output_height >= wantH)
            break;
    }
    jpeg_start_decompress(&cinfo);
    // With the BGRA/ARGB output space each pixel should have four components; anything else is
    // refused.
    if (!PictureSizeAllowed(cinfo.output_width, cinfo.output_height) || cinfo.output_components != 4) {
        jpeg_abort_decompress(&cinfo);
        out.Clear();
        return PictureError::Decode;
    }
    out.Width = int(cinfo.output_width);
    out.Height = int(cinfo.output_height);
    // Filled with opaque black, so rows left undecoded by a truncated file still have a defined
    // value.
    out.Pixels.assign(size_t(out.Width) * size_t(out.Height), 0xFF000000u);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Row pointers into out.Pixels, so libjpeg writes straight into the result, 16 rows at
        // most per call.
        JSAMPROW rows[16];
        const unsigned start = cinfo.output_scanline;
        const unsigned count = std::min<unsigned>(16, cinfo.output_height - start);
        for (unsigned i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(out.Pixels.data() + size_t(start + i) * size_t(out.Width));
        if (jpeg_read_scanlines(&cinfo, rows, count) == 0)
            break; // suspended at the end of the data: keep what was decoded
    }
    // Sets the alpha byte to FF whatever the decoder wrote there.
    for (uint32_t& p : out.Pixels)
        p |= 0xFF000000u;
    jpeg_finish_decompress(&cinfo);
    return PictureError::None;
}

PictureError DecodeJpegFrom(std::FILE* file, const uint8_t* data, size_t size, int minWidth, int minHeight,
                            PcPicture& out)
{
    out.Clear();
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.output_message = JpegOutputMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    jpeg_create_decompress(&cinfo);
    // Set after jpeg_create_decompress, which clears the struct apart from the error manager and
    // creates the memory manager used next.
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = MaxJpegMemory;
    const PictureError e = DecodeJpeg(cinfo, file, data, size, minWidth, minHeight, out);
    // Runs on every path, including after a jump, because DecodeJpeg always returns normally.
    jpeg_destroy_decompress(&cinfo);
    if (e != PictureError::None)
        out.Clear();
    return e;
}

} // namespace

PictureError DecodeJpegFile(const std::string& path, int minWidth, int minHeight, PcPicture& out)
{
    out.Clear();
    HostFile file;
    if (OpenHostFile(path, false, file) != HostOpen::Ok)
        return PictureError::Open;
    const PictureError e = DecodeJpegFrom(file.Stream, nullptr, 0, minWidth, minHeight, out);
    // The stream is closed here.
    std::fclose(file.Stream);
    return e;
}

PictureError DecodeJpegMemory(const uint8_t* data, size_t size, int minWidth, int minHeight, PcPicture& out)
{
    // Null or empty data is refused before libjpeg sees it.
    if (!data || size == 0) {
        out.Clear();
        return PictureError::Decode;
    }
    return DecodeJpegFrom(nullptr, data, size, minWidth, minHeight, out);
}

void StretchDraw(const Canvas& source, const Canvas& dest)
{
    if (!source.Pixels || !dest.Pixels || source.Width <= 0 || source.Height <= 0 || dest.Width <= 0 ||
        dest.Height <= 0)
        return;
    // Each destination pixel takes the source pixel under its centre.
    std::vector<int> columns(size_t(dest.Width));
    for (int x = 0; x < dest.Width; ++x)
        columns[size_t(x)] = int((int64_t(2 * x + 1) * source.Width) / (int64_t(2) * dest.Width));
    for (int y = 0; y < dest.Height; ++y) {
        const int sy = int((int64_t(2 * y + 1) * source.Height) / (int64_t(2) * dest.Height));
        const uint32_t* in = source.Row(sy);
        uint32_t* out = dest.Row(y);
        for (int x = 0; x < dest.Width; ++x)
            out[x] = in[columns[size_t(x)]];
    }
}

} // namespace pixlor
