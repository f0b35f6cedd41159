#include "app/CrashReport.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace pixlor {

namespace {

char reportPath[4096] = {0};

void WriteText(int fd, const char* s)
{
    size_t left = std::strlen(s);
    while (left > 0) {
        ssize_t n = ::write(fd, s, left);
        if (n <= 0)
            return;
        s += n;
        left -= size_t(n);
    }
}

void OnSignal(int sig)
{
    const char* name = "fatal signal";
    switch (sig) {
    case SIGSEGV: name = "fatal signal SIGSEGV"; break;
    case SIGABRT: name = "fatal signal SIGABRT"; break;
    case SIGFPE: name = "fatal signal SIGFPE"; break;
    case SIGILL: name = "fatal signal SIGILL"; break;
    case SIGBUS: name = "fatal signal SIGBUS"; break;
    }
    WriteCrashReport(name);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnTerminate()
{
    const char* what = "unhandled exception";
    static char buffer[512];
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            std::snprintf(buffer, sizeof buffer, "unhandled exception: %s", ex.what());
            what = buffer;
        } catch (...) {
        }
    }
    WriteCrashReport(what);
    std::abort();
}

} // namespace

void TrimCrashReportFile(const std::string& path, long limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    in.close();
    if (long(text.size()) < limit)
        return;
    // Keep the newest whole reports that fit.
    size_t cut = text.size() - size_t(limit) + 1;
    size_t next = text.find("=== Pixlor crash report", cut);
    text = next == std::string::npos ? std::string() : text.substr(next);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return;
    }
    std::rename(tmp.c_str(), path.c_str());
}

void WriteCrashReport(const char* reason)
{
    if (!reportPath[0])
        return;
    int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    // Keep the file under the limit: a report that would cross it is not appended in full.
    off_t size = ::lseek(fd, 0, SEEK_END);
    if (size >= 0 && size < CrashReportLimit - 8192) {
        WriteText(fd, "=== Pixlor crash report\n");
        WriteText(fd, reason);
        WriteText(fd, "\nStack trace:\n");
        void* frames[64];
        int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        WriteText(fd, "\n");
    }
    ::close(fd);
}

void InstallCrashReporter(const std::string& folder)
{
    std::string path = folder + "/bugreport.txt";
    if (path.size() >= sizeof reportPath)
        return;
    std::memcpy(reportPath, path.c_str(), path.size() + 1);
    TrimCrashReportFile(path);
    void* warmup[1];
    backtrace(warmup, 1); // loads the unwinder now, not inside a signal handler
    std::set_terminate(OnTerminate);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        std::signal(sig, OnSignal);
}

} // namespace pixlor
