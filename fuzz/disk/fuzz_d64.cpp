// Mounts arbitrary D64 images, lists them, loads every entry, saves a file and loads again.
//
// An input of an image's size is the image. Any other input is laid over an empty image from
// track 18 on (BAM, directory, then the tracks after it, wrapping round to track 1), so that
// small inputs already reach the directory and the file chains; for odd-sized inputs the BAM's
// free counts are first made to agree with its bitmaps, so that saves get past the BAM check.
#include "disk/D64.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string& ImagePath()
{
    static const std::string path = [] {
        char name[] = "/tmp/pixlor-fuzz-d64-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0)
            std::abort();
        ::close(fd);
        static std::string keep = name;
        std::atexit([] { ::unlink(keep.c_str()); });
        return keep;
    }();
    return path;
}

std::vector<uint8_t> ImageFrom(const uint8_t* data, size_t size)
{
    using namespace pixlor;
    if (size == D64ImageSize || size == D64ImageSizeErrors)
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> image(D64ImageSize, 0);
    for (size_t i = 0; i < size && i < image.size(); ++i)
        image[(D64TrackOffset[18] + i) % image.size()] = data[i];
    if (size % 2 == 1) {
        uint8_t* bam = image.data() + D64TrackOffset[18];
        for (int t = 1; t <= 35; ++t) {
            int free = 0;
            for (int s = 0; s < D64SectorsPerTrack[t]; ++s)
                free += (bam[4 * t + 1 + s / 8] >> (s % 8)) & 1;
            bam[4 * t] = uint8_t(free);
        }
    }
    return image;
}

void LoadEverything(pixlor::D64& d64, std::vector<uint8_t>& memory)
{
    using namespace pixlor;
    d64.GetDiskName();
    d64.GetDiskID();
    d64.BlocksFree();
    const int32_t entries = d64.GetDirEntries();
    for (int32_t i = -1; i <= entries; ++i) {
        d64.GetFileType(i);
        d64.GetFileSize(i, D64_SIZETYPE_BLOCK);
        d64.GetFileSize(i, D64_SIZETYPE_BYTES);
        d64.LoadFile(i, memory.data(), uint32_t(memory.size()), 0, 0, true);
        d64.LoadFile(i, memory.data(), uint32_t(memory.size()), 0x0801, 1000, false);
        if (const char* name = d64.GetFileName(i)) {
            size_t len = 0;
            while (len < 16 && uint8_t(name[len]) != 0xA0)
                ++len;
            d64.LoadFileByName(std::string(name, len), memory.data(), uint32_t(memory.size()), 0, 0, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pixlor;
    const std::vector<uint8_t> image = ImageFrom(data, size);
    {
        std::FILE* f = std::fopen(ImagePath().c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    std::vector<uint8_t> memory(65536, 0);
    D64 d64;
    if (!d64.Mount(ImagePath()))
        return 0;
    LoadEverything(d64, memory);
    if (!d64.IsReadOnly()) {
        const uint32_t length = uint32_t(size * 7 % 30000);
        const uint32_t address = uint32_t(size * 131 % (65536 - length));
        if (d64.SaveFile("FUZZ", memory.data(), uint32_t(memory.size()), address, length) > 0) {
            D64 again;
            if (again.Mount(ImagePath())) {
                LoadEverything(again, memory);
                if (again.LoadFileByName("FUZZ", memory.data(), uint32_t(memory.size()), 0, 0, true) !=
                    int32_t(length))
                    std::abort(); // a saved file must come back whole
            }
        }
    }
    return 0;
}
