// Text compared without regard to case the plain ASCII way: only A-Z and a-z fold into each
// other; every other byte (UTF-8, PETSCII, the signs between the two alphabets) stands for
// itself. File names, extensions, assembler words and monitor commands all compare so.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pixlor {

namespace asciicase {

// One look-up per byte: the assembler folds every word of a source this way.
template <char From, char To>
inline constexpr std::array<char, 256> FoldTable = [] {
    std::array<char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = char(c >= From && c < From + 26 ? c - From + To : c);
    return t;
}();

} // namespace asciicase

constexpr char AsciiUpper(char c) { return asciicase::FoldTable<'a', 'A'>[uint8_t(c)]; }
constexpr char AsciiLower(char c) { return asciicase::FoldTable<'A', 'a'>[uint8_t(c)]; }

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

constexpr bool EndsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && EqualIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

// The order of the texts in lower case, byte by byte as unsigned values, a text before the
// longer ones it begins.
constexpr bool LessIgnoringCase(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return uint8_t(AsciiLower(x)) < uint8_t(AsciiLower(y));
    });
}

} // namespace pixlor
