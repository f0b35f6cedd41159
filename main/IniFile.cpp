#include "main/IniFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlor {

namespace {

std::string_view Trim(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

// "[name]" gives name.
bool SectionLine(std::string_view line, std::string_view& name)
{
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
        if (v > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (base == 16) // hexadecimal covers the 32 bits: $FFFFFFFF is -1
        v = int32_t(uint32_t(v));
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return int32_t(v);
}

std::string OneLine(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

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

} // namespace

size_t IniFile::NameHash::operator()(std::string_view name) const
{
    uint64_t h = 14695981039346656037ull; // FNV-1a over the folded name
    for (const char c : name) {
        h ^= uint8_t(Fold(c));
        h *= 1099511628211ull;
    }
    return size_t(h);
}

bool IniFile::NameEqual::operator()(std::string_view a, std::string_view b) const
{
    return SameName(a, b);
}

const IniFile::NameIndex& IniFile::Section::KeyIndex() const
{
    if (!Indexed) {
        Indexed = true;
        Keys.reserve(Lines.size());
        for (size_t i = 0; i < Lines.size(); ++i) {
            std::string_view key, value;
            if (HasHeader && KeyLine(Lines[i], key, value))
                Keys.try_emplace(std::string(key), i);
        }
    }
    return Keys;
}

void IniFile::Clear()
{
    sections_.assign(1, Section{});
    sectionIndex_.clear();
}

void IniFile::AddLine(std::string line)
{
    std::string_view name;
    if (SectionLine(line, name)) {
        sectionIndex_.try_emplace(std::string(name), sections_.size());
        Section& added = sections_.emplace_back();
        added.HasHeader = true;
        added.Header = std::move(line);
        return;
    }
    Section& last = sections_.back();
    if (Blank(line)) {
        last.Blanks.push_back(std::move(line));
        return;
    }
    for (std::string& blank : last.Blanks)
        last.Lines.push_back(std::move(blank));
    last.Blanks.clear();
    std::string_view key, value;
    if (last.Indexed && last.HasHeader && KeyLine(line, key, value))
        last.Keys.try_emplace(std::string(key), last.Lines.size());
    last.Lines.push_back(std::move(line));
}

const std::string* IniFile::FindLine(std::string_view section, std::string_view key) const
{
    const auto s = sectionIndex_.find(section);
    if (s == sectionIndex_.end())
        return nullptr;
    const Section& found = sections_[s->second];
    const NameIndex& keys = found.KeyIndex();
    const auto k = keys.find(key);
    return k == keys.end() ? nullptr : &found.Lines[k->second];
}

IniFile::Section* IniFile::FindSection(std::string_view section)
{
    const auto s = sectionIndex_.find(section);
    return s == sectionIndex_.end() ? nullptr : &sections_[s->second];
}

bool IniFile::Load(const std::string& path, std::string* error)
{
    Clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

void IniFile::Parse(std::string_view text)
{
    Clear();
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        AddLine(std::string(line));
        if (nl == std::string_view::npos)
            break;
        text.remove_prefix(nl + 1);
    }
}

std::string IniFile::Text() const
{
    std::string out;
    const auto add = [&out](const std::string& line) {
        out += line;
        out += '\n';
    };
    for (const Section& section : sections_) {
        if (section.HasHeader)
            add(section.Header);
        for (const std::string& line : section.Lines)
            add(line);
        for (const std::string& line : section.Blanks)
            add(line);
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
    const std::string* line = FindLine(section, key);
    if (!line)
        return def;
    std::string_view k, value;
    KeyLine(*line, k, value);
    // Like the profile functions: one pair of enclosing quotes is dropped.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    const std::string* line = FindLine(section, key);
    if (!line)
        return def;
    std::string_view k, value;
    KeyLine(*line, k, value);
    return ParseInteger(value).value_or(def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string line = OneLine(key) + "=" + OneLine(value);
    std::string_view written, rest;
    if (!KeyLine(line, written, rest) || !SameName(written, key)) {
        WriteOddLine(section, key, std::move(line));
        return;
    }
    if (Section* found = FindSection(section)) {
        found->KeyIndex();
        const auto k = found->Keys.find(key);
        if (k != found->Keys.end()) {
            found->Lines[k->second] = std::move(line);
            return;
        }
        // After the section's last non-blank line.
        found->Keys.try_emplace(std::string(written), found->Lines.size());
        found->Lines.push_back(std::move(line));
        return;
    }
    // A new section at the end of the document, after a blank line.
    const Section& last = sections_.back();
    const bool empty = !last.HasHeader && last.Lines.empty() && last.Blanks.empty();
    if (!empty && last.Blanks.empty())
        AddLine({});
    AddLine("[" + OneLine(section) + "]");
    AddLine(std::move(line));
}

void IniFile::WriteOddLine(std::string_view section, std::string_view key, std::string line)
{
    std::vector<std::string> lines;
    for (Section& s : sections_) {
        if (s.HasHeader)
            lines.push_back(std::move(s.Header));
        for (std::string& l : s.Lines)
            lines.push_back(std::move(l));
        for (std::string& l : s.Blanks)
            lines.push_back(std::move(l));
    }
    int start = -1, end = -1;
    const int i = FindKeyIn(lines, section, key, start, end);
    if (i >= 0) {
        lines[size_t(i)] = std::move(line);
    } else if (start >= 0) {
        int at = start + 1; // after the section's last non-blank line
        for (int j = start + 1; j < end; ++j)
            if (!Blank(lines[size_t(j)]))
                at = j + 1;
        lines.insert(lines.begin() + at, std::move(line));
    } else {
        if (!lines.empty() && !Blank(lines.back()))
            lines.emplace_back();
        lines.push_back("[" + OneLine(section) + "]");
        lines.push_back(std::move(line));
    }
    Clear();
    for (std::string& l : lines)
        AddLine(std::move(l));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

} // namespace pixlor
