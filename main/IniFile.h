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
    static constexpr uint32_t None = UINT32_MAX;

    // Every line as read, linked in file order; lines are only ever added, so an id stays put.
    // Its text lies in text_ at At, Length bytes long; a header's or a key line's name lies
    // NameAt bytes into it, NameLength bytes long.
    struct Line {
        size_t At = 0;
        size_t Length = 0;
        uint32_t Next = None;
        uint32_t Section = 0;
        size_t NameAt = 0;
        size_t NameLength = 0;
        size_t ValueAt = 0; // a key line's trimmed value, so a read parses nothing
        size_t ValueLength = 0;
    };
    // Where the name (and for a key line the value) lies in a line's text; all 0 for a line
    // that is neither a header nor a key.
    struct LineParts {
        bool Header = false;
        size_t NameAt = 0, NameLength = 0, ValueAt = 0, ValueLength = 0;
    };
    static LineParts PartsOf(std::string_view text);
    // A section: its header line (None for the lines before the first header), its last line
    // that is not blank (a new key goes after it; the header when there is none) and its last
    // line. Its keys go into the index when the section is first looked into, so reading a
    // file costs no index for the sections nobody reads.
    struct Section {
        uint32_t Header = None;
        uint32_t LastFilled = None;
        uint32_t Last = None;
        mutable bool Indexed = false;
    };
    // One open-addressing table of the first header line of each section name and of the
    // first line of each key of a section; names compared without regard to case, as the
    // readers compare them.
    struct Slot {
        uint32_t Hash = 0;
        uint32_t Line = None; // None: an empty slot
    };

    void Clear();
    // Adds a line at the end of the document, as reading it there would.
    void AddLine(std::string_view line);
    void Rehash(size_t size) const;
    uint32_t NewLine(std::string_view text, const LineParts& parts, uint32_t section);
    // Gives a line new text (with its parts): where the old text was when it fits, else at the
    // end of text_.
    void SetText(uint32_t line, std::string_view text, const LineParts& parts);
    std::string_view TextOf(uint32_t line) const;
    std::string_view NameOf(uint32_t line) const;
    std::string_view ValueOf(uint32_t line) const;
    void IndexKeys(uint32_t section) const;
    void Insert(const Slot& slot) const;
    uint32_t FindSection(std::string_view section) const;
    uint32_t FindKeyLine(uint32_t section, std::string_view key) const;
    // A line that does not read back as the key it was written for (a key with "=", a leading
    // "[" or ";", blanks around it) is put in the document's lines, which are then read again.
    void WriteOddLine(std::string_view section, std::string_view key, std::string_view line);

    std::string text_; // the text of every line, one after the other
    std::vector<Line> lines_;
    uint32_t first_ = None, last_ = None;
    std::vector<Section> sections_ = std::vector<Section>(1);
    mutable std::vector<Slot> table_;
    std::string scratch_;             // the line a writer builds, kept for its room
    mutable size_t slotsUsed_ = 0;
};

} // namespace pixlor
