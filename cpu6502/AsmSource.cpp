/*
 * Reads assembler source files with a size cap, decodes their bytes as UTF-8 or else as Latin-1,
 * and splits text into lines. ReadWholeFile does the reading for both ReadSourceFile (bytes in a
 * vector) and ReadSourceText (bytes in a string, then decoded in place). DecodeSourceText applies
 * the same decoding to bytes already read. IsUtf8 skips ASCII eight bytes at a time and hands
 * every other position to NextCodePoint. SplitSourceLineViews returns views into the caller's
 * text, so that text must outlive them; SplitSourceLines copies them into owning strings.
 */
#include "cpu6502/AsmSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pixlor {

bool NextCodePoint(std::string_view s, size_t& i, uint32_t& cp)
{
    const uint8_t c = uint8_t(s[i]);
    int extra = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return false;
    }
    // Every continuation byte must be a valid index: with a size of 3, i = 1 and extra = 2, bytes
    // 2 and 3 are needed, and 1 + 2 >= 3 refuses it.
    if (extra > 0 && i + size_t(extra) >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k) {
        const uint8_t d = uint8_t(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits. For E2 82 AC: 0x2, then 0x2 << 6 | 0x02 = 0x82,
        // then 0x82 << 6 | 0x2C = 0x20AC.
        cp = cp << 6 | (d & 0x3F);
    }
    // Refuses overlong three- and four-byte forms, values above 0x10FFFF and surrogates. i moves
    // only after every check passes, so a false result leaves it unchanged.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += size_t(extra) + 1;
    return true;
}

bool IsUtf8(std::string_view s)
{
    uint32_t cp = 0;
    for (size_t i = 0; i < s.size();) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= s.size()) {
            uint64_t word;
            // memcpy reads the eight bytes without needing an aligned address.
            std::memcpy(&word, s.data() + i, 8);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        // The fast loop may have used up the whole string, so i is checked first. Otherwise
        // NextCodePoint decodes from the first byte of the word that stopped the loop. That byte
        // may still be ASCII, and it then advances by one.
        if (i < s.size() && !NextCodePoint(s, i, cp))
            return false;
    }
    return true;
}

namespace {

// Reads a whole source file into a vector or a string, see ReadSourceFile.
template <class Buffer>
bool ReadWholeFile(const std::string& path, Buffer& bytes)
{
    bytes.clear();
    // O_NONBLOCK keeps open from waiting on a FIFO or device, and the S_ISREG test then refuses
    // such a file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= SourceFileLimit;
    // Straight into a buffer of the file's size; one byte more tells whether it grew.
    size_t have = 0;
    if (ok)
        bytes.resize(size_t(st.st_size) + 1);
    while (ok) {
        if (have == bytes.size()) {
            if (bytes.size() > SourceFileLimit) {
                ok = false; // grew while being read
                break;
            }
            // The buffer doubles but never past SourceFileLimit + 1. Once a buffer of that size is
            // full, the file is known to be over the limit.
            bytes.resize(std::min(bytes.size() * 2, SourceFileLimit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        have += size_t(got);
    }
    ::close(fd);
    // A final read can leave have at SourceFileLimit + 1, so the limit is checked again here. On
    // any failure the buffer is emptied.
    ok = ok && have <= SourceFileLimit;
    bytes.resize(ok ? have : 0);
    return ok;
}

// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view raw)
{
    const size_t high = size_t(std::count_if(raw.begin(), raw.end(), [](char b) { return uint8_t(b) >= 0x80; }));
    // Each byte at or above 0x80 becomes two bytes, so counting them first gives the exact output
    // size.
    std::string s(raw.size() + high, '\0');
    size_t o = 0;
    for (const char c : raw) {
        const uint8_t b = uint8_t(c);
        if (b < 0x80) {
            s[o++] = c;
        } else {
            // For example, 0xE9 becomes 0xC3 (0xC0 | 3) followed by 0xA9 (0x80 | 0x29).
            s[o++] = char(0xC0 | b >> 6);
            s[o++] = char(0x80 | (b & 0x3F));
        }
    }
    return s;
}

} // namespace

bool ReadSourceFile(const std::string& path, std::vector<uint8_t>& bytes) { return ReadWholeFile(path, bytes); }

bool ReadSourceText(const std::string& path, std::string& text)
{
    if (!ReadWholeFile(path, text))
        return false;
    // Decoding happens in the same string, and text that is already valid UTF-8, such as plain
    // ASCII, is kept byte for byte.
    if (!IsUtf8(text))
        text = Latin1ToUtf8(text);
    return true;
}

std::string DecodeSourceText(const std::vector<uint8_t>& bytes)
{
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return IsUtf8(raw) ? std::string(raw) : Latin1ToUtf8(raw);
}

std::vector<std::string_view> SplitSourceLineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    // One view per line feed plus one for the text after the last line feed.
    lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        std::string_view l = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        if (nl == std::string_view::npos) {
            // The piece after the last line feed is kept only if it is non-empty or is the only
            // line. So "a\nb\n" gives two lines, while "" and "\n" each give one empty line.
            if (!l.empty() || lines.empty())
                lines.push_back(l);
            break;
        }
        lines.push_back(l);
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> SplitSourceLines(std::string_view text)
{
    const std::vector<std::string_view> views = SplitSourceLineViews(text);
    return {views.begin(), views.end()};
}

} // namespace pixlor
