// Ways to make a file write fail in a test, also when the tests run as root.
#pragma once

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace pixlor::test {

// While it lives, no file of this process may grow past `bytes` (like a full disk): writes
// beyond fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

inline bool RunningAsRoot() { return geteuid() == 0; }

} // namespace pixlor::test
