#include "app/CrashReport.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

// libiberty's demangler: the callback form allocates nothing, so it may run in a signal handler.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

namespace pixlor {

namespace {

// Everything the handlers touch is set up beforehand: no allocation once a crash has begun.
char reportPath[4096] = {0};
char tempPath[4096 + 8] = {0};
constexpr char Marker[] = "=== Pixlor crash report\n";
constexpr size_t MarkerLength = sizeof Marker - 1;
constexpr size_t ReportMax = 32 * 1024;   // a longer report is cut short
constexpr size_t ReasonMax = 2 * 1024;    // of which the reason takes at most this
constexpr int FramesMax = 64;
char newReport[ReportMax];
char kept[CrashReportLimit];
std::atomic<bool> writing{false};

// Appends to a fixed buffer, cutting off what does not fit.
struct Text {
    char* data;
    size_t capacity, length = 0;
    void Add(const char* s, size_t n)
    {
        n = std::min(n, capacity - length);
        std::memcpy(data + length, s, n);
        length += n;
    }
    void Add(const char* s) { Add(s, std::strlen(s)); }
    void Hex(uintptr_t v)
    {
        char digits[2 + 16];
        size_t i = sizeof digits;
        do {
            digits[--i] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v && i > 2);
        digits[--i] = 'x';
        digits[--i] = '0';
        Add(digits + i, sizeof digits - i);
    }
    void Number(unsigned v)
    {
        char digits[12];
        size_t i = sizeof digits;
        do {
            digits[--i] = char('0' + v % 10);
            v /= 10;
        } while (v);
        Add(digits + i, sizeof digits - i);
    }
};

void AddDemangled(const char* piece, size_t length, void* text) { static_cast<Text*>(text)->Add(piece, length); }

// One line per frame: the function's readable name and the offset into it where the module's
// dynamic symbols know it, else the module and the offset into it (for addr2line). With a
// faulting address the trace starts there, leaving out the reporter's own frames.
void AddStackTrace(Text& out, uintptr_t faultAt = 0)
{
    void* frames[FramesMax];
    const int count = backtrace(frames, FramesMax);
    int first = 0;
    for (int i = 0; faultAt && i < count; ++i)
        if (reinterpret_cast<uintptr_t>(frames[i]) == faultAt) {
            first = i;
            break;
        }
    for (int i = first; i < count; ++i) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
        out.Add("  #");
        out.Number(unsigned(i - first));
        out.Add(" ");
        out.Hex(address);
        out.Add(" ");
        Dl_info info{};
        if (dladdr(frames[i], &info) && info.dli_sname && info.dli_saddr) {
            if (!cplus_demangle_v3_callback(info.dli_sname, DMGL_PARAMS | DMGL_ANSI, AddDemangled, &out))
                out.Add(info.dli_sname);
            out.Add(" + ");
            out.Hex(address - reinterpret_cast<uintptr_t>(info.dli_saddr));
        } else if (info.dli_fname && info.dli_fname[0]) {
            out.Add(info.dli_fname);
            out.Add(" + ");
            out.Hex(address - reinterpret_cast<uintptr_t>(info.dli_fbase));
        } else {
            out.Add("??");
        }
        out.Add("\n");
    }
}

void WriteAll(int fd, const char* s, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0)
            return;
        s += w;
        n -= size_t(w);
    }
}

// Reads into kept the newest whole reports of the file that fit in room bytes. Answers their
// length, or -1 when the file is something other than a regular file (left alone then).
ssize_t ReadNewestReports(const char* path, size_t room)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0; // no file yet
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const size_t size = size_t(st.st_size);
    // Whole file when it fits; otherwise its tail of room bytes plus the one before it, so that a
    // report starting right at the cut is seen to start a line.
    const bool whole = size <= room;
    const size_t want = whole ? size : room + 1;
    size_t got = 0;
    while (got < want) {
        const ssize_t n = ::pread(fd, kept + got, want - got, off_t(size - want + got));
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    if (whole)
        return ssize_t(got);
    for (size_t i = 0; i + 1 + MarkerLength <= got; ++i)
        if (kept[i] == '\n' && std::memcmp(kept + i + 1, Marker, MarkerLength) == 0) {
            std::memmove(kept, kept + i + 1, got - i - 1);
            return ssize_t(got - i - 1);
        }
    return 0;
}

// Replaces the file by kept (length bytes) followed by extra: temp file, fsync, rename.
bool ReplaceFile(const char* path, const char* temp, size_t length, const char* extra, size_t extraLength)
{
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    WriteAll(fd, kept, length);
    WriteAll(fd, extra, extraLength);
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(temp, path) != 0) {
        ::unlink(temp);
        return false;
    }
    return true;
}

void WriteReport(const char* reason, uintptr_t faultAt);

void OnSignal(int sig, siginfo_t*, void* context)
{
    const char* name = "fatal signal";
    switch (sig) {
    case SIGSEGV: name = "fatal signal SIGSEGV"; break;
    case SIGABRT: name = "fatal signal SIGABRT"; break;
    case SIGFPE: name = "fatal signal SIGFPE"; break;
    case SIGILL: name = "fatal signal SIGILL"; break;
    case SIGBUS: name = "fatal signal SIGBUS"; break;
    }
    uintptr_t faultAt = 0;
#if defined(__x86_64__)
    if (context)
        faultAt = uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#endif
    WriteReport(name, faultAt);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void OnTerminate()
{
    const char* what = "unhandled exception";
    static char buffer[ReasonMax];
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
    std::signal(SIGABRT, SIG_DFL); // the report is written: abort() should not write another
    std::abort();
}

} // namespace

void TrimCrashReportFile(const std::string& path, long limit)
{
    struct stat st{};
    if (limit <= 0 || size_t(limit) > sizeof kept || ::stat(path.c_str(), &st) != 0 || st.st_size < limit)
        return;
    const ssize_t length = ReadNewestReports(path.c_str(), size_t(limit) - 1);
    if (length >= 0)
        ReplaceFile(path.c_str(), (path + ".tmp").c_str(), size_t(length), nullptr, 0);
}

void WriteCrashReport(const char* reason) { WriteReport(reason, 0); }

namespace {

void WriteReport(const char* reason, uintptr_t faultAt)
{
    if (!reportPath[0] || writing.exchange(true))
        return; // no reporter, or another thread is writing its report
    Text report{newReport, sizeof newReport};
    report.Add(Marker);
    // The reason on one line, so that no text of it can pass for the start of a report.
    char line[ReasonMax];
    size_t n = 0;
    for (const char* p = reason ? reason : ""; *p && n < sizeof line; ++p)
        line[n++] = (unsigned char)*p < ' ' ? ' ' : *p;
    report.Add(line, n);
    report.Add("\nStack trace:\n");
    AddStackTrace(report, faultAt);
    report.Add("\n");
    if (report.length == report.capacity)
        newReport[report.length - 1] = '\n';
    // The oldest reports go, as many as it takes for the new one to fit under the limit.
    const ssize_t length = ReadNewestReports(reportPath, size_t(CrashReportLimit) - 1 - report.length);
    if (length >= 0)
        ReplaceFile(reportPath, tempPath, size_t(length), newReport, report.length);
    writing = false;
}

} // namespace

void InstallCrashReporter(const std::string& folder)
{
    const std::string path = folder + "/bugreport.txt";
    if (path.size() >= sizeof reportPath)
        return;
    std::memcpy(reportPath, path.c_str(), path.size() + 1);
    std::memcpy(tempPath, path.c_str(), path.size());
    std::memcpy(tempPath + path.size(), ".tmp", 5);
    TrimCrashReportFile(path);
    // Loads the unwinder and the symbol look-up now, not inside a signal handler.
    Text warmup{newReport, sizeof newReport};
    AddStackTrace(warmup);
    std::set_terminate(OnTerminate);
    // A stack of its own, so that even a stack overflow of the main thread gets its report.
    static char signalStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = signalStack;
    stack.ss_size = sizeof signalStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS})
        sigaction(sig, &action, nullptr);
}

} // namespace pixlor
