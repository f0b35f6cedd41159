// The four drives 8-11 of the program. One set lives for the whole run: the mount dialog holds it
// and attaches images and folders to it; the machine-code monitor and the directory view read
// and write through the same drives.
#pragma once

#include <array>

#include "disk/MountDiskContainer.h"

namespace pixlor {

class DiskDrives {
public:
    static constexpr int FirstDevice = 8;
    static constexpr int Count = 4;

    // The drive of a device number 8-11; null for any other number.
    MountDiskContainer* Drive(int device)
    {
        return device >= FirstDevice && device < FirstDevice + Count ? &drives_[size_t(device - FirstDevice)] : nullptr;
    }

private:
    std::array<MountDiskContainer, Count> drives_;
};

} // namespace pixlor
