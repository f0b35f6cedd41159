// Mounts arbitrary D64 images, lists them, loads every entry, saves a file and loads again.
//
// An input of an image's size is the image. Any other input is laid over an empty image from
// track 18 on (BAM, directory, then the tracks after it, wrapping round to track 1), so that
// small inputs already reach the directory and the file chains; for odd-sized inputs the BAM's
// free counts are first made to agree with its bitmaps, so that saves get past the BAM check.
#include "disk/D64.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The image for an input, built in one buffer that every input reuses (no allocation, no
// byte-by-byte loop: both would cost more than the drive's work on a small input).
std::vector<uint8_t>& ImageFrom(const uint8_t* data, size_t size)
{
    using namespace pixlor;
    static std::vector<uint8_t> image(D64ImageSizeErrors);
    if (size == D64ImageSize || size == D64ImageSizeErrors) {
        image.assign(data, data + size);
        return image;
    }
    image.assign(D64ImageSize, 0);
    // From track 18 to the end of the image, then on from track 1.
    const size_t used = std::min<size_t>(size, D64ImageSize);
    const size_t head = std::min<size_t>(used, D64ImageSize - D64TrackOffset[18]);
    std::memcpy(image.data() + D64TrackOffset[18], data, head);
    std::memcpy(image.data(), data + head, used - head);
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
    // The image stays in memory: the drive reads and saves through the same stream code as
    // for a file, without a file's cost per input.
    std::vector<uint8_t>& image = ImageFrom(data, size);
    static std::vector<uint8_t> memory(65536);
    std::fill(memory.begin(), memory.end(), 0);
    D64 d64;
    if (!d64.MountMemory(image.data(), image.size(), true))
        return 0;
    LoadEverything(d64, memory);
    if (!d64.IsReadOnly()) {
        const uint32_t length = uint32_t(size * 7 % 30000);
        const uint32_t address = uint32_t(size * 131 % (65536 - length));
        if (d64.SaveFile("FUZZ", memory.data(), uint32_t(memory.size()), address, length) > 0) {
            D64 again;
            if (again.MountMemory(image.data(), image.size(), false)) {
                LoadEverything(again, memory);
                if (again.LoadFileByName("FUZZ", memory.data(), uint32_t(memory.size()), 0, 0, true) !=
                    int32_t(length))
                    std::abort(); // a saved file must come back whole
            }
        }
    }
    return 0;
}
