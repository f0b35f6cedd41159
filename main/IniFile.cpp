/*
 * Holds an INI document as its lines so that settings can be read by section and key and written
 * back with the rest of the text kept as it was. Each line's text sits in one growing buffer,
 * text_, and a Line record gives its offset, length, name and value spans, section and Next link;
 * the links keep document order, so an insertion moves no other line. sections_ records each
 * section's header, last line and last non-blank line. One open-addressing table indexes section
 * headers by name and, once a section is first searched, its keys. Reads go FindSection then
 * FindKeyLine, writes edit or link lines, and Save replaces the file through a temporary one.
 */
#include "main/IniFile.h"

#include "machine/HostFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

namespace {

// Strips spaces, tabs, CR and LF from both ends; a view made only of these comes back empty.
std::string_view Trim(std::string_view s)
{
    // Most bytes are above the space: one comparison tells them.
    const auto space = [](char c) {
        return uint8_t(c) <= uint8_t(' ') && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII letters to lower case, every other byte as it is.
constexpr std::array<uint8_t, 256> FoldTable = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t;
}();

// Case folding by table lookup; bytes above 127 pass through, so names compare without case only
// in ASCII.
char Fold(char c)
{
    return char(FoldTable[uint8_t(c)]);
}

// Case-blind equality: a length mismatch fails at once, an exact match passes at once, and only
// then are bytes folded; "Brush" matches "BRUSH" but "Brush" fails against "Brushes" on length.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// "[name]" gives name.
bool SectionLine(std::string_view line, std::string_view& name)
{
    // The name is the trimmed text between '[' and the first ']', and anything after ']' is
    // ignored, so "[ a ] x" gives "a"; "[abc" with no ']' is no header.
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

// "key=value" gives the trimmed key and value; comments and lines without "=" are no keys.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    // Lines starting with ';' or '[' are never keys, even with an '='. The first '=' splits, so
    // "a=b=c" has key "a" and value "b=c".
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return false;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return !key.empty();
}

// Accepts an optional sign, then '$' or "0x" for hexadecimal, then digits only; "+", "0x" and
// "12abc" give no value.
std::optional<int32_t> ParseInteger(std::string_view s)
{
    s = Trim(s);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return std::nullopt;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * base + d;
        // Checked after every digit, so a long run of digits stops here before the 64-bit sum can
        // overflow.
        if (v > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (base == 16) // hexadecimal covers the 32 bits: $FFFFFFFF is -1
        v = int32_t(uint32_t(v));
    if (negative)
        v = -v;
    // Decimal "4294967295" passes the digit check but fails here; "-2147483648" reaches
    // 2147483648, is negated and fits.
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int32_t(v);
}

// The C library's message for an errno value, used as the error text of Load and Save.
std::string Reason(int err) { return std::strerror(err); }

bool Blank(std::string_view line)
{
    return Trim(line).empty();
}

// The line of the key in a document given as its lines, or -1; the section's header line and
// the end of the section in start and end (-1 when there is no such section).
int FindKeyIn(const std::vector<std::string>& lines, std::string_view section, std::string_view key, int& start,
              int& end)
{
    // Only the first section with a matching name counts: the next header after it ends the scan.
    // The key is its first matching line; for ["[a]", "x=1", "[b]"], section "a" and key "x" give
    // start 0, found 1, end 2.
    int s = -1, e = -1, found = -1;
    for (int i = 0; i < int(lines.size()); ++i) {
        std::string_view name, k, v;
        if (SectionLine(lines[size_t(i)], name)) {
            if (s >= 0) {
                e = i;
                break;
            }
            if (SameName(name, section))
                s = i;
        } else if (s >= 0 && found < 0 && KeyLine(lines[size_t(i)], k, v) && SameName(k, key)) {
            found = i;
        }
    }
    if (s >= 0 && e < 0)
        e = int(lines.size());
    start = s;
    end = e;
    return found;
}

// Eight bytes at once: the ASCII capitals among them to lower case, every other byte as it is
// (FoldTable's rule). No byte carries into the next, as each sum stays below $100.
uint64_t FoldWord(uint64_t x)
{
    // Worked for 'A' ($41): fromA is $41 + $3F = $80, high bit set; pastZ is $41 + $25 = $66, high
    // bit clear; so the byte gains $20 and becomes 'a'. For '[' ($5B) pastZ reaches $80 and the
    // byte stays; for $C1 the ~x term drops it.
    constexpr uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
    const uint64_t low7 = x & ~High;
    const uint64_t fromA = low7 + Ones * (0x80 - 'A');   // high bit: at least 'A'
    const uint64_t pastZ = low7 + Ones * (0x80 - 'Z' - 1); // high bit: above 'Z'
    const uint64_t capitals = fromA & ~pastZ & ~x & High;
    return x | (capitals >> 2); // $80 >> 2 is the $20 between a capital and its small letter
}

// Xor-shifts and multiplies that spread every input bit over the whole result, so nearby hashes do
// not land in nearby slots.
uint64_t Mix(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// A hash of the folded name, a word of eight bytes per step.
uint32_t NameHash(std::string_view name, uint64_t seed)
{
    // Folding each word before mixing makes names that differ only in ASCII case hash alike, as
    // SameName needs. The tail is zero-padded, and the length mixed in at the end keeps "a" and
    // "a" followed by a zero byte apart.
    uint64_t h = seed ^ 0x9E3779B97F4A7C15ull;
    const char* p = name.data();
    size_t left = name.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ FoldWord(w)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    if (left > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, left);
        h = (h ^ FoldWord(w)) * 0x9E3779B97F4A7C15ull;
    }
    const uint64_t mixed = Mix(h ^ name.size());
    return uint32_t(mixed ^ (mixed >> 32));
}

// The seed depends on the section, so one key in two sections takes different slots; the +1 keeps
// section 0's keys off seed 0, which headers use.
uint32_t KeyHash(std::string_view key, uint32_t section)
{
    return NameHash(key, (uint64_t(section) + 1) * 0x9E3779B97F4A7C15ull);
}

// A CR or LF in the appended text becomes a space, so a written name or value always stays on one
// line; only the newly appended bytes are scanned.
void AppendOneLine(std::string& out, std::string_view s)
{
    const size_t at = out.size();
    out += s;
    if (s.empty() || (!std::memchr(s.data(), '\r', s.size()) && !std::memchr(s.data(), '\n', s.size())))
        return;
    for (size_t i = at; i < out.size(); ++i)
        if (out[i] == '\r' || out[i] == '\n')
            out[i] = ' ';
}

} // namespace

void IniFile::Clear()
{
    text_.clear();
    lines_.clear();
    first_ = last_ = None;
    sections_.assign(1, Section{});
    table_.clear();
    slotsUsed_ = 0;
}

// size must be a power of two, as Insert and the lookups mask with size - 1; every caller passes
// 16 doubled some number of times. Each occupied slot of the old table is reinserted into the new
// empty one.
void IniFile::Rehash(size_t size) const
{
    std::vector<Slot> old(size);
    old.swap(table_);
    slotsUsed_ = 0;
    for (const Slot& s : old)
        if (s.Line != None)
            Insert(s);
}

// Linear probing, with Line == None marking a free slot. Nothing is ever removed, so callers check
// FindKeyLine first to keep one slot per key; with 16 slots and 12 used, the thirteenth insert
// gives 52 > 48 and grows the table to 32.
void IniFile::Insert(const Slot& slot) const
{
    // At most three quarters full.
    if ((slotsUsed_ + 1) * 4 > table_.size() * 3)
        Rehash(std::max<size_t>(16, table_.size() * 2));
    const size_t mask = table_.size() - 1;
    size_t i = slot.Hash & mask;
    while (table_[i].Line != None)
        i = (i + 1) & mask;
    table_[i] = slot;
    ++slotsUsed_;
}

// The views point into text_, so they go stale when SetText or NewLine later appends to it.
std::string_view IniFile::TextOf(uint32_t line) const
{
    const Line& l = lines_[line];
    return std::string_view(text_).substr(l.At, l.Length);
}

std::string_view IniFile::NameOf(uint32_t line) const
{
    const Line& l = lines_[line];
    return std::string_view(text_).substr(l.At + l.NameAt, l.NameLength);
}

std::string_view IniFile::ValueOf(uint32_t line) const
{
    const Line& l = lines_[line];
    return std::string_view(text_).substr(l.At + l.ValueAt, l.ValueLength);
}

// Offsets are relative to the line's own text, so they stay valid wherever the line is stored. A
// header gets a name span and no value; a line that is neither keeps the parts
// default-constructed, which AddLine reads as no name.
IniFile::LineParts IniFile::PartsOf(std::string_view text)
{
    LineParts p;
    std::string_view name, value;
    if (SectionLine(text, name)) {
        p.Header = true;
    } else if (!KeyLine(text, name, value)) {
        return p;
    } else {
        p.ValueAt = size_t(value.data() - text.data());
        p.ValueLength = value.size();
    }
    p.NameAt = size_t(name.data() - text.data());
    p.NameLength = name.size();
    return p;
}

// A text no longer than the old one overwrites it in place, so "x=5" reuses three of "x=10"'s four
// bytes; a longer one is appended and its old bytes are left unused, so text_ only grows until
// Clear.
void IniFile::SetText(uint32_t line, std::string_view text, const LineParts& parts)
{
    Line& l = lines_[line];
    if (text.size() <= l.Length) {
        text_.replace(l.At, text.size(), text);
    } else {
        l.At = text_.size();
        text_ += text;
    }
    l.Length = text.size();
    l.NameAt = parts.NameAt;
    l.NameLength = parts.NameLength;
    l.ValueAt = parts.ValueAt;
    l.ValueLength = parts.ValueLength;
}

// Next is left for the caller to link; starting At at the end of text_ lets SetText append.
uint32_t IniFile::NewLine(std::string_view text, const LineParts& parts, uint32_t section)
{
    const uint32_t id = uint32_t(lines_.size());
    Line& line = lines_.emplace_back();
    line.At = text_.size();
    line.Section = section;
    SetText(id, text, parts);
    return id;
}

// Header and key slots share the table, so a hit must be the current header of its section and
// carry the right name. AddLine inserts only the first header of a name, so a later section with
// the same name is never found.
uint32_t IniFile::FindSection(std::string_view section) const
{
    if (table_.empty())
        return None;
    const uint32_t hash = NameHash(section, 0);
    const size_t mask = table_.size() - 1;
    for (size_t i = hash & mask; table_[i].Line != None; i = (i + 1) & mask) {
        const Slot& s = table_[i];
        if (s.Hash != hash)
            continue;
        const uint32_t found = lines_[s.Line].Section;
        if (sections_[found].Header == s.Line && SameName(NameOf(s.Line), section))
            return found;
    }
    return None;
}

// The section's keys are indexed before probing. The header line is excluded because its slot
// could carry the same hash as a key.
uint32_t IniFile::FindKeyLine(uint32_t section, std::string_view key) const
{
    IndexKeys(section);
    if (table_.empty())
        return None;
    const uint32_t hash = KeyHash(key, section);
    const size_t mask = table_.size() - 1;
    for (size_t i = hash & mask; table_[i].Line != None; i = (i + 1) & mask) {
        const Slot& s = table_[i];
        if (s.Hash == hash && lines_[s.Line].Section == section && sections_[section].Header != s.Line &&
            SameName(NameOf(s.Line), key))
            return s.Line;
    }
    return None;
}

// Indexed is set before the walk, since the walk's FindKeyLine calls come back here. The walk runs
// from the header along Next up to and including Last; only the first line of each key goes in, so
// reads see the first of duplicate keys.
void IniFile::IndexKeys(uint32_t section) const
{
    const Section& s = sections_[section];
    if (s.Indexed || s.Header == None)
        return;
    s.Indexed = true;
    for (uint32_t id = s.Header; id != s.Last;) {
        id = lines_[id].Next;
        if (lines_[id].NameLength > 0 && FindKeyLine(section, NameOf(id)) == None)
            Insert({KeyHash(NameOf(id), section), id});
    }
}

// Appends at the end of the document. A header opens a new section with its index; any other line,
// blank ones included, belongs to the last section and extends its Last.
void IniFile::AddLine(std::string_view text)
{
    const LineParts parts = PartsOf(text);
    const bool header = parts.Header;
    const bool blank = !header && parts.NameLength == 0 && Blank(text);
    const uint32_t section = header ? uint32_t(sections_.size()) : uint32_t(sections_.size() - 1);
    const uint32_t id = NewLine(text, parts, section);
    if (last_ == None)
        first_ = id;
    else
        lines_[last_].Next = id;
    last_ = id;

    if (header) {
        const bool known = FindSection(NameOf(id)) != None;
        sections_.push_back({id, id, id, false});
        if (!known)
            Insert({NameHash(NameOf(id), 0), id});
        return;
    }
    Section& s = sections_.back();
    s.Last = id;
    // Blank lines do not move LastFilled, so keys written later go before trailing blank lines.
    if (blank)
        return;
    s.LastFilled = id;
    // A section not yet indexed gets this key when IndexKeys first walks it.
    if (s.Indexed && lines_[id].NameLength > 0 && FindKeyLine(section, NameOf(id)) == None)
        Insert({KeyHash(NameOf(id), section), id});
}

// A missing file is success with an empty document; the document is cleared even when loading
// fails.
bool IniFile::Load(const std::string& path, std::string* error)
{
    Clear();
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        if (error)
            *error = Reason(errno);
        return false;
    }
    std::string text;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // After a failed fstat st stays zeroed, so S_ISDIR is false and errno is reported.
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        if (error)
            *error = Reason(err);
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            if (error)
                *error = Reason(err);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    Parse(text);
    return true;
}

// Slots are doubled until three quarters of them hold the lines plus the write room: 101 lines
// need 357 * 4 = 1428 <= 3 * slots, giving 512.
void IniFile::Parse(std::string_view text)
{
    Clear();
    // Room for the document and for the keys that are usually written back into it (the
    // settings and the layout add some hundred lines), so that those writes seldom move the
    // lines or rebuild the index.
    constexpr size_t WriteRoom = 256;
    const size_t count = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    text_.reserve(text.size() + WriteRoom * 16);
    lines_.reserve(count + WriteRoom);
    size_t slots = 16;
    while (slots * 3 < (count + WriteRoom) * 4)
        slots *= 2;
    Rehash(slots);
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A CR before the LF is dropped, so CRLF and LF files parse alike.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        AddLine(line);
        // A text ending in LF stops here with nothing left, so it gets no extra empty line; an
        // empty text gives no lines.
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
}

// Every line, the last one included, ends in LF, so Parse of this text gives the same lines back.
std::string IniFile::Text() const
{
    size_t size = 0;
    for (uint32_t id = first_; id != None; id = lines_[id].Next)
        size += lines_[id].Length + 1;
    std::string out;
    out.reserve(size);
    for (uint32_t id = first_; id != None; id = lines_[id].Next) {
        out += TextOf(id);
        out += '\n';
    }
    return out;
}

bool IniFile::Save(const std::string& path, std::string* error) const
{
    const auto fail = [&](int err, const std::string& temp) {
        if (!temp.empty())
            ::unlink(temp.c_str());
        if (error)
            *error = Reason(err);
        return false;
    };
    // A name of our own beside the file; O_EXCL so nothing already there is followed or reused.
    std::string temp;
    int fd = -1;
    static unsigned counter = 0;
    // The name mixes the process id, a counter shared by every IniFile and the time; only EEXIST
    // leads to another of the 100 tries.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + "_" +
               std::to_string(unsigned(std::time(nullptr)) + unsigned(attempt));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno, {});
    }
    if (fd < 0)
        return fail(EEXIST, {});
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777); // the new file keeps the old one's permissions
    const std::string text = Text();
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(err, temp);
        }
        done += size_t(n);
    }
    // The data is on disk before rename points the name at it, so a failure at any step leaves the
    // old file as it was and unlinks the temporary one.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(err, temp);
    }
    if (::close(fd) != 0)
        return fail(errno, temp);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno, temp);
    return true;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, const std::string& def) const
{
    const uint32_t s = FindSection(section);
    const uint32_t line = s == None ? None : FindKeyLine(s, key);
    // A missing section or key gives def; a key with an empty value gives an empty string, not
    // def.
    if (line == None)
        return def;
    std::string_view value = ValueOf(line);
    // Like the profile functions: one pair of enclosing quotes is dropped.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    const uint32_t s = FindSection(section);
    const uint32_t line = s == None ? None : FindKeyLine(s, key);
    if (line == None)
        return def;
    // A value that is no integer, such as "12abc" or "true", gives def.
    return ParseInteger(ValueOf(line)).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any non-zero integer is true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string& line = scratch_;
    line.clear();
    AppendOneLine(line, key);
    line += '=';
    AppendOneLine(line, value);
    std::string_view written, rest;
    // The built line is parsed again; if its key does not come back as written, for example " a",
    // "a=b", ";a" or an empty key, the indexed path could not find it, and the slower rewrite is
    // used. A value's outer spaces are trimmed here, so they never read back.
    if (!KeyLine(line, written, rest) || !SameName(written, key)) {
        WriteOddLine(section, key, line);
        return;
    }
    LineParts parts;
    parts.NameAt = size_t(written.data() - line.data());
    parts.NameLength = written.size();
    parts.ValueAt = size_t(rest.data() - line.data());
    parts.ValueLength = rest.size();
    const uint32_t s = FindSection(section);
    if (s != None) {
        // This call also indexes the section, so the Insert below keeps the index complete.
        const uint32_t found = FindKeyLine(s, key);
        if (found != None) {
            SetText(found, line, parts);
            return;
        }
        // After the section's last non-blank line.
        const uint32_t after = sections_[s].LastFilled;
        const uint32_t id = NewLine(line, parts, s);
        lines_[id].Next = lines_[after].Next;
        lines_[after].Next = id;
        if (last_ == after)
            last_ = id;
        // Taken after NewLine, which may grow lines_ but never sections_.
        Section& changed = sections_[s];
        if (changed.Last == after)
            changed.Last = id;
        changed.LastFilled = id;
        Insert({KeyHash(key, s), id});
        return;
    }
    // A new section at the end of the document, after a blank line.
    if (last_ != None && !Blank(TextOf(last_)))
        AddLine({});
    std::string header;
    header.reserve(section.size() + 2);
    header += '[';
    AppendOneLine(header, section);
    header += ']';
    AddLine(header);
    AddLine(line);
}

void IniFile::WriteOddLine(std::string_view section, std::string_view key, std::string_view line)
{
    // The document is edited as a list of strings with the plain scan of FindKeyIn, then rebuilt
    // line by line, which also rebuilds the index; the cost grows with the whole document.
    std::vector<std::string> lines;
    lines.reserve(lines_.size() + 3);
    for (uint32_t id = first_; id != None; id = lines_[id].Next)
        lines.emplace_back(TextOf(id));
    int start = -1, end = -1;
    const int i = FindKeyIn(lines, section, key, start, end);
    if (i >= 0) {
        lines[size_t(i)] = line;
    } else if (start >= 0) {
        int at = start + 1; // after the section's last non-blank line
        for (int j = start + 1; j < end; ++j)
            if (!Blank(lines[size_t(j)]))
                at = j + 1;
        lines.insert(lines.begin() + at, std::string(line));
    } else {
        if (!lines.empty() && !Blank(lines.back()))
            lines.emplace_back();
        std::string header = "[";
        AppendOneLine(header, section);
        header += ']';
        lines.push_back(std::move(header));
        lines.emplace_back(line);
    }
    Clear();
    for (const std::string& l : lines)
        AddLine(l);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    // Decimal text, which ParseInteger reads back.
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    // Written as "1" or "0", which ReadBool reads back.
    WriteString(section, key, value ? "1" : "0");
}

} // namespace pixlor
