// A small INI document: sections of key=value lines, read and written the way the Windows
// profile functions do it (names compared without regard to case, values trimmed, booleans as
// integers). Every line of a loaded file is kept, so sections and keys that nobody reads, and
// comments, survive a write. Keys and sections are found through hash indexes, so a look-up
// or a write costs the same however long the file is. Saving is atomic: the text goes to a temporary file in the same
// folder, which then replaces the old file, so a failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // Names compared without regard to case (ASCII letters only, as the readers compare them).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NameIndex = std::unordered_map<std::string, size_t, NameHash, NameEqual>;

    // The document as its sections, each line kept as read. A section's lines run up to its
    // last non-blank one, its blank lines after them, so that a new key goes between the two;
    // Keys gives the line of each key's first occurrence, made when the section is first
    // looked into (reading a file costs no index of sections nobody reads). The first section
    // holds the lines before the first header and has no header and no keys.
    struct Section {
        bool HasHeader = false;
        std::string Header;
        std::vector<std::string> Lines;
        std::vector<std::string> Blanks;
        mutable bool Indexed = false;
        mutable NameIndex Keys;
        const NameIndex& KeyIndex() const;
    };

    void Clear();
    // Adds a line at the end of the document, as reading it there would.
    void AddLine(std::string line);
    // The key's line, or null.
    const std::string* FindLine(std::string_view section, std::string_view key) const;
    Section* FindSection(std::string_view section);
    // A line that does not read back as the key it was written for (a key with "=", a leading
    // "[" or ";", blanks around it) is put in place of the whole document, which is then read again.
    void WriteOddLine(std::string_view section, std::string_view key, std::string line);

    std::vector<Section> sections_ = std::vector<Section>(1);
    NameIndex sectionIndex_; // the first section of each name
};

} // namespace pixlor
