// Opening host files that we read as images or program files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pixlor {

enum class HostOpen { Ok, Missing, NotRegular };

// Opens a regular file, for update when tryWrite is set and that is allowed, else for reading.
// Never blocks on a pipe or device: anything but a regular file is refused as NotRegular.
struct HostFile {
    std::FILE* Stream = nullptr;
    bool Writable = false;
    uint64_t Size = 0;
};
HostOpen OpenHostFile(const std::string& path, bool tryWrite, HostFile& file);

} // namespace pixlor
