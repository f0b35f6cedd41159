// Crash reports: an unhandled exception or a fatal signal appends a report with a stack trace
// to "bugreport.txt" beside the program. The file is kept under 100,000 bytes; nothing is sent.
// The trace names the functions that the modules' dynamic symbol tables know, so the program is
// linked with its own functions exported (ENABLE_EXPORTS); other frames show as module + offset.
#pragma once

#include <string>

namespace pixlor {

constexpr long CrashReportLimit = 100000;

// Installs the handlers; the report goes to folder + "/bugreport.txt".
void InstallCrashReporter(const std::string& folder);
// Appends one report to the file, dropping as many of the oldest reports as it takes for the new
// one to fit under the limit (a report is at most 32 KB: a longer reason is cut short). The file
// is replaced whole (temp file, fsync, rename). Meant for a signal handler: it allocates nothing
// and calls only async-signal-safe functions besides backtrace and dladdr, which the installer
// has run once already.
void WriteCrashReport(const char* reason);
// Trims the file to its newest reports below the limit (called at start-up).
void TrimCrashReportFile(const std::string& path, long limit = CrashReportLimit);

} // namespace pixlor
