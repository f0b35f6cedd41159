// Safe whole-file writes for the picture and memory commands, and the file-name and
// dialog-filter helpers they share. Files are read through machine/HostFile.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixlor {

enum class WriteResult { Ok, OpenFailed, WriteFailed };
// Writes the bytes to a temporary file beside path and renames it over path once every write,
// the flush and the close have succeeded; on failure path is left as it was and the temporary
// file is removed. A symbolic link is followed, so the file it names is replaced.
WriteResult WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

// The name with its extension (from the last '.' of the last path element) replaced by ext
// (".PRG"), or ext appended when it has none.
std::string ReplaceExtension(const std::string& name, std::string_view ext);
// The name as typed when its extension already reads ext in any case ("pic.prg" for ".PRG"),
// else ReplaceExtension: a save never writes a second file beside the one the user named.
std::string ForceExtension(const std::string& name, std::string_view ext);
// True when the last path element holds a '.'.
bool HasExtension(const std::string& name);
// The extension with its dot, lower case ("" when none).
std::string LowerExtension(const std::string& name);

// Turns a filter of display-text and pattern pairs separated by '|' ("Koala (*.koa)|*.koa|All|*.*")
// into the file dialog's form ("Koala (*.koa *.KOA);;All (*.*)"): patterns separated by spaces
// in the last parentheses, each extension offered in lower and in upper case.
std::string DialogFilter(std::string_view pairs);

} // namespace pixlor
