// Assembler source text: reading a source file, decoding it (UTF-8, else Latin-1) and
// splitting it into lines, as the assembler window loads a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pixlor {

// Reads a whole source file: only a regular file, opened without blocking, of at most
// SourceFileLimit bytes. False (bytes empty) otherwise.
constexpr size_t SourceFileLimit = size_t(16) << 20;
bool ReadSourceFile(const std::string& path, std::vector<uint8_t>& bytes);

// Source file bytes as UTF-8 text: kept when they are valid UTF-8, else read as Latin-1.
std::string DecodeSourceText(const std::vector<uint8_t>& bytes);
// ReadSourceFile and DecodeSourceText in one, the text read straight into its string.
bool ReadSourceText(const std::string& path, std::string& text);
// The text split at line feeds (a carriage return before one is dropped); an empty text is one
// empty line, a final line feed ends the last line. The views point into the text.
std::vector<std::string_view> SplitSourceLineViews(std::string_view text);
std::vector<std::string> SplitSourceLines(std::string_view text);

// The code point of the UTF-8 sequence that starts at s[i], and i moved past it; false (i
// unchanged) on a malformed or cut-off sequence.
bool NextCodePoint(std::string_view s, size_t& i, uint32_t& cp);
// The text is valid UTF-8.
bool IsUtf8(std::string_view s);

} // namespace pixlor
