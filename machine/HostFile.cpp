#include "machine/HostFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

int OpenRegularFile(const std::string& path, int flags)
{
    // What is known not to be a regular file is not even opened (opening some devices has
    // effects of its own); the check on the open descriptor below is the one that counts.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        errno = S_ISDIR(before.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting for one.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : st.st_mode != 0 ? EINVAL : errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1)
        (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

HostOpen OpenHostFile(const std::string& path, bool tryWrite, HostFile& file)
{
    file = HostFile{};
    int fd = tryWrite ? OpenRegularFile(path, O_RDWR) : -1;
    const bool writable = fd >= 0;
    if (!writable)
        fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        file.Error = errno;
        return file.Error == EISDIR || file.Error == EINVAL ? HostOpen::NotRegular : HostOpen::Missing;
    }
    struct stat st {};
    (void)::fstat(fd, &st);
    file.Stream = ::fdopen(fd, writable ? "r+b" : "rb");
    if (!file.Stream) {
        file.Error = errno;
        ::close(fd);
        return HostOpen::Missing;
    }
    file.Writable = writable;
    file.Size = uint64_t(st.st_size);
    return HostOpen::Ok;
}

bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    uint8_t chunk[16384];
    bool failed = false;
    while (out.size() < maxBytes) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof(chunk), maxBytes - out.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
    ::close(fd);
    if (failed)
        out.clear();
    return !failed;
}

} // namespace pixlor
