// Crash reports: an unhandled exception or a fatal signal appends a report with a stack trace
// to "bugreport.txt" beside the program. The file is kept under 100,000 bytes; nothing is sent.
#pragma once

#include <string>

namespace pixlor {

constexpr long CrashReportLimit = 100000;

// Installs the handlers; the report goes to folder + "/bugreport.txt".
void InstallCrashReporter(const std::string& folder);
// Appends one report to the file, dropping the oldest reports to stay under the limit.
// Safe to call from a signal handler (uses only async-signal-safe calls).
void WriteCrashReport(const char* reason);
// Trims the file to its newest reports below the limit (called at start-up).
void TrimCrashReportFile(const std::string& path, long limit = CrashReportLimit);

} // namespace pixlor
