// A temporary file that a benchmark writes once and that is removed when the program ends.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <unistd.h>

namespace pixlor::bench {

class BenchFile {
public:
    // Makes /tmp/pixlor-bench-XXXXXX<suffix> and hands its name and open descriptor to `fill`,
    // which answers whether it wrote the file whole; the descriptor is closed afterwards. Path()
    // stays empty when the file could not be made or written.
    BenchFile(const std::string& suffix, const std::function<bool(const char* name, int fd)>& fill)
    {
        std::string name = "/tmp/pixlor-bench-XXXXXX" + suffix;
        const int fd = mkstemps(name.data(), int(suffix.size()));
        if (fd < 0)
            return;
        const bool written = fill(name.c_str(), fd);
        close(fd);
        if (written)
            path_ = name;
        else
            std::remove(name.c_str());
    }
    ~BenchFile()
    {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

} // namespace pixlor::bench
