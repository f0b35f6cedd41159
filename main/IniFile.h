// A small INI document: sections of key=value lines, read and written the way the Windows
// profile functions do it (names compared without regard to case, values trimmed, booleans as
// integers). Every line of a loaded file is kept, so sections and keys that nobody reads, and
// comments, survive a write. Saving is atomic: the text goes to a temporary file in the same
// folder, which then replaces the old file, so a failed write leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixlor {

class IniFile {
public:
    // Reads a file. A file that does not exist gives an empty document and true; one that
    // exists but cannot be read gives false, an empty document and the reason in error.
    bool Load(const std::string& path, std::string* error = nullptr);
    void Parse(std::string_view text);
    std::string Text() const;
    // Writes the whole document to path (temporary file, then rename). False with the reason
    // in error when anything fails; the old file is then untouched.
    bool Save(const std::string& path, std::string* error = nullptr) const;

    // Readers answer def when the key is missing; ReadInteger and ReadBool also when the value
    // is no integer (decimal, or hexadecimal with "$" or "0x"). ReadBool: any integer but 0 is true.
    std::string ReadString(std::string_view section, std::string_view key, const std::string& def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Writers replace the key's line or add it at the end of its section (adding the section at
    // the end of the document). Booleans are written as "1" or "0", integers in decimal. Line
    // breaks inside a value are written as spaces, since a value is one line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    // Index of the key's line, or -1; section header index and end in *start / *end (-1 if none).
    int FindKey(std::string_view section, std::string_view key, int* start = nullptr, int* end = nullptr) const;
    std::vector<std::string> lines_;
};

} // namespace pixlor
