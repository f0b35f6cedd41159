/*
 * Tests the crash reporter in child processes made by gtest death tests. A fatal signal or an
 * unhandled exception in the child must add exactly one report (marker, reason, stack trace) to
 * bugreport.txt in a TempDir. The parent then reads the file back. Older reports are dropped
 * whole, oldest first, so that the file stays under CrashReportLimit. A FIFO placed where the file
 * goes must stay a FIFO and must not stall the child.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/CrashReport.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::ReadAll;
using pixlor::test::TempDir;

// A function of the program's own, as a crash would pass through it: its name must show in the
// report's stack trace.
namespace pixlor::test {
volatile int CrashSink = 0;
// Not inlined, so the trace holds a frame of its own under this name.
[[gnu::noinline]] void CrashInsideANamedFunction(int sig)
{
    std::raise(sig);
    CrashSink = sig; // not a tail call: this frame stays on the stack
}
} // namespace pixlor::test

namespace {

constexpr const char* Marker = "=== Pixlor crash report\n";

std::string Text(const std::string& path)
{
    auto bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Moves on by one character, so overlapping matches are counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Old reports of about 4 KB each, numbered from 0, filling the given number of bytes.
std::string OldReports(size_t bytes)
{
    std::string text;
    // Each whole report is 4,047 bytes while its number has one digit. The last one is cut so the
    // text is exactly `bytes` long: 9,000 gives reports 0 and 1 whole and the first 906 bytes of
    // report 2.
    for (int i = 0; text.size() < bytes; ++i) {
        std::string report = Marker + ("report " + std::to_string(i) + "\nStack trace:\n") + std::string(4000, 'x') + "\n";
        text += report.substr(0, bytes - text.size());
    }
    return text;
}

TEST(CrashReport, FatalSignalAppendsAReportWithAReadableStackTrace)
{
    TempDir dir;
    const std::string path = dir / "bugreport.txt";
    // The reporter is installed inside the child, so only that process is changed; the parent
    // reads the file the child left.
    ASSERT_DEATH(
        {
            InstallCrashReporter(dir.path());
            pixlor::test::CrashInsideANamedFunction(SIGFPE);
        },
        "");
    const std::string text = Text(path);
    EXPECT_EQ(text.rfind(Marker, 0), 0u);
    EXPECT_NE(text.find("SIGFPE"), std::string::npos);
    EXPECT_NE(text.find("Stack trace:"), std::string::npos);
    EXPECT_NE(text.find(" pixlor::test::CrashInsideANamedFunction(int) + 0x"), std::string::npos) << text;
    // No frame of the report writer itself may appear in the trace.
    EXPECT_EQ(text.find("WriteCrashReport"), std::string::npos) << "the trace starts where the signal came from";
    EXPECT_EQ(Count(text, Marker), 1u);
}

TEST(CrashReport, UnhandledExceptionIsReportedOnceWithItsMessage)
{
    TempDir dir;
    ASSERT_DEATH(
        {
            InstallCrashReporter(dir.path());
            std::terminate_handler h = std::get_terminate();
            try {
                throw std::runtime_error("lost the plot\nin two lines");
            } catch (...) {
                // Calls the installed handler directly, just as an uncaught throw would.
                h();
            }
        },
        "");
    const std::string text = Text(dir / "bugreport.txt");
    // The message's newline must come out as a space, so the reason stays on one line.
    EXPECT_NE(text.find("unhandled exception: lost the plot in two lines\n"), std::string::npos) << text;
    EXPECT_EQ(Count(text, Marker), 1u) << "the abort that follows writes no second report";
}

TEST(CrashReport, ANewReportAlwaysFitsAndTheOldestGo)
{
    const struct {
        const char* what;
        bool file;
        std::string before;
        std::string reason;
        const char* kept;    // an old report that stays, or null
        const char* dropped; // an old report that goes, or null
    } cases[] = {
        {"no file yet", false, "", "first", nullptr, nullptr},
        {"an empty file", true, "", "first", nullptr, nullptr},
        {"a small file", true, OldReports(9000), "third", "report 0\n", nullptr},
        {"91,808 bytes", true, OldReports(91808), "late", "report 22\n", nullptr},
        {"99,999 bytes", true, OldReports(99999), "late", "report 24\n", "report 0\n"},
        {"over the limit", true, OldReports(150000), "late", "report 37\n", "report 12\n"},
        {"one old report as large as the limit", true, Marker + std::string(99990, 'y'), "late", nullptr, "yyyy"},
        {"no report marker at all", true, std::string(99000, 'z'), "late", nullptr, "zzzz"},
        {"a reason far longer than the file", true, OldReports(50000), std::string(200000, 'r'), "report 11\n",
         nullptr},
    };
    // Each case runs in a fresh directory, so no case sees another's file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "bugreport.txt";
        if (c.file)
            dir.Write("bugreport.txt", std::vector<uint8_t>(c.before.begin(), c.before.end()));
        // _Exit ends the child at once with code 0, so the parent can tell a finished write from a
        // crash or a hang.
        EXPECT_EXIT(
            {
                InstallCrashReporter(dir.path());
                WriteCrashReport(c.reason.c_str());
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "");
        const std::string text = Text(path);
        // Whatever the file held before, the result stays under the limit.
        EXPECT_LT(text.size(), size_t(CrashReportLimit));
        EXPECT_EQ(text.rfind(Marker, 0), 0u) << "starts at a whole report";
        const size_t last = text.rfind(Marker);
        ASSERT_NE(last, std::string::npos);
        // Only the first four characters of the reason are compared, so a reason that was cut
        // short still matches.
        EXPECT_EQ(text.compare(last + std::strlen(Marker), 4, c.reason, 0, 4), 0) << "the new report comes last";
        EXPECT_NE(text.find("\nStack trace:\n", last), std::string::npos);
        EXPECT_EQ(text.back(), '\n');
        if (c.kept) {
            EXPECT_NE(text.find(c.kept), std::string::npos) << "the newest old reports stay";
        }
        if (c.dropped) {
            EXPECT_EQ(text.find(c.dropped), std::string::npos) << "the oldest go";
        }
        EXPECT_FALSE(ReadAll(path + ".tmp").size()) << "no temp file is left";
    }
}

TEST(CrashReport, FileIsTrimmedToItsNewestReportsUnderTheLimit)
{
    TempDir dir;
    const std::string path = dir / "bugreport.txt";
    std::string old;
    for (int i = 0; i < 40; ++i)
        old += "=== Pixlor crash report\nreport " + std::to_string(i) + "\n" + std::string(4000, 'x') + "\n";
    dir.Write("bugreport.txt", std::vector<uint8_t>(old.begin(), old.end()));
    // Forty reports of just over 4,000 bytes each are well over the limit, so trimming has to drop
    // some of them.
    TrimCrashReportFile(path);
    const std::string text = Text(path);
    EXPECT_LT(text.size(), size_t(CrashReportLimit));
    EXPECT_EQ(text.rfind("=== Pixlor crash report", 0), 0u) << "starts at a whole report";
    EXPECT_NE(text.find("report 39\n"), std::string::npos) << "the newest report stays";
    EXPECT_EQ(text.find("report 0\n"), std::string::npos) << "the oldest goes";
}

TEST(CrashReport, AFifoInPlaceOfTheFileIsLeftAloneAndDoesNotBlock)
{
    TempDir dir;
    const std::string path = dir / "bugreport.txt";
    // A writer that opened the FIFO and waited for a reader would block here. The test needs the
    // child to exit 0 and the path to still be a FIFO.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            InstallCrashReporter(dir.path());
            WriteCrashReport("late");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
