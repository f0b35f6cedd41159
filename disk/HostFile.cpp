/*
 * Opens a host path as a stdio stream, refusing anything but a regular file and recording its size
 * and whether it was opened for update.
 */
#include "disk/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

HostOpen OpenHostFile(const std::string& path, bool tryWrite, HostFile& file)
{
    // Reset first so a failed open leaves no stale stream or size.
    file = HostFile{};
    // O_NONBLOCK keeps the open of a FIFO from hanging; it is cleared again once the file is known
    // to be regular.
    constexpr int common = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = tryWrite ? ::open(path.c_str(), O_RDWR | common) : -1;
    const bool writable = fd >= 0;
    if (!writable)
        fd = ::open(path.c_str(), O_RDONLY | common);
    if (fd < 0)
        return HostOpen::Missing;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return HostOpen::Missing;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return HostOpen::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.Stream = ::fdopen(fd, writable ? "r+b" : "rb");
    if (!file.Stream) {
        ::close(fd);
        return HostOpen::Missing;
    }
    file.Writable = writable;
    file.Size = uint64_t(st.st_size);
    return HostOpen::Ok;
}

} // namespace pixlor
