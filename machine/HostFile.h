// Opening the host files that the program reads: settings, window layouts, start-up images,
// pictures, projects, program files and disk images. Only regular files are opened: a pipe, a
// device or a folder given as a file is refused at once instead of blocking the program on the
// open or the first read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pixlor {

// open(2) for a regular file: flags is O_RDONLY or O_RDWR (O_CLOEXEC and O_NOCTTY are added).
// The open itself never waits; the descriptor returned is blocking as usual. On failure -1 with
// errno set: the open's own error, EISDIR for a folder, EINVAL for anything else that is not a
// regular file.
int OpenRegularFile(const std::string& path, int flags);

enum class HostOpen { Ok, Missing, NotRegular };

// A regular file opened as a stream, for update when tryWrite is set and that is allowed, else
// for reading. Missing covers every failure of the open itself; Error keeps its errno.
struct HostFile {
    std::FILE* Stream = nullptr;
    bool Writable = false;
    uint64_t Size = 0;
    int Error = 0;
};
HostOpen OpenHostFile(const std::string& path, bool tryWrite, HostFile& file);

// Reads at most maxBytes from the start of a regular file (the rest is ignored). False, with
// out empty, when the file cannot be opened or read or is not a regular file.
bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

} // namespace pixlor
