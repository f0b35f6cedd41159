// Writes test pictures as JPEG with libjpeg (tests and benchmarks make their own fixtures).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace pixlor::test {

// pixels: 0xFFRRGGBB, rows of width pixels. Quality 100 with full-resolution chroma keeps flat
// colour blocks within a few steps of their values; halfChroma gives the usual camera layout.
inline std::vector<uint8_t> EncodeJpeg(const std::vector<uint32_t>& pixels, int width, int height, int quality = 100,
                                       bool progressive = false, bool halfChroma = false)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int c = 0; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = halfChroma && c == 0 ? 2 : 1;
        cinfo.comp_info[c].v_samp_factor = halfChroma && c == 0 ? 2 : 1;
    }
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* in = pixels.data() + size_t(cinfo.next_scanline) * size_t(width);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = uint8_t(in[x] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(in[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(in[x]);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace pixlor::test
