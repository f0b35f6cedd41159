#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include "app/CrashReport.h"
#include "support/TempDir.h"

using namespace pixlor;
using pixlor::test::ReadAll;
using pixlor::test::TempDir;

namespace {

std::string Text(const std::string& path)
{
    auto bytes = ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(CrashReport, FatalSignalAppendsAReportWithAStackTrace)
{
    TempDir dir;
    const std::string path = dir / "bugreport.txt";
    ASSERT_DEATH(
        {
            InstallCrashReporter(dir.path());
            std::raise(SIGFPE);
        },
        "");
    const std::string text = Text(path);
    EXPECT_NE(text.find("=== Pixlor crash report"), std::string::npos);
    EXPECT_NE(text.find("SIGFPE"), std::string::npos);
    EXPECT_NE(text.find("Stack trace:"), std::string::npos);
}

TEST(CrashReport, UnhandledExceptionIsReportedWithItsMessage)
{
    TempDir dir;
    ASSERT_DEATH(
        {
            InstallCrashReporter(dir.path());
            std::terminate_handler h = std::get_terminate();
            try {
                throw std::runtime_error("lost the plot");
            } catch (...) {
                h();
            }
        },
        "");
    EXPECT_NE(Text(dir / "bugreport.txt").find("unhandled exception: lost the plot"), std::string::npos);
}

TEST(CrashReport, FileIsTrimmedToItsNewestReportsUnderTheLimit)
{
    TempDir dir;
    const std::string path = dir / "bugreport.txt";
    std::string old;
    for (int i = 0; i < 40; ++i)
        old += "=== Pixlor crash report\nreport " + std::to_string(i) + "\n" + std::string(4000, 'x') + "\n";
    dir.Write("bugreport.txt", std::vector<uint8_t>(old.begin(), old.end()));
    TrimCrashReportFile(path);
    const std::string text = Text(path);
    EXPECT_LT(text.size(), size_t(CrashReportLimit));
    EXPECT_EQ(text.rfind("=== Pixlor crash report", 0), 0u) << "starts at a whole report";
    EXPECT_NE(text.find("report 39\n"), std::string::npos) << "the newest report stays";
    EXPECT_EQ(text.find("report 0\n"), std::string::npos) << "the oldest goes";
}

} // namespace
