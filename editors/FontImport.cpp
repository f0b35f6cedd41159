/*
 * Maps the chosen character groups to runs of screen codes and renders a host font into the
 * character set through a GlyphRasterizer. Begin must be called first: it fixes the target address
 * and saves the 2,048 bytes there. Each Render puts that copy back before drawing, so glyphs from
 * an earlier size or group choice never remain. With the target in the ROM window nothing is
 * saved, restored or written.
 */
#include "editors/FontImport.h"

#include <charconv>
#include <cstring>

namespace pixlor {

std::vector<FontImportRun> FontImportRuns(const FontImportRanges& ranges)
{
    std::vector<FontImportRun> runs;
    // Both cases together put capitals at codes 65-90 and small letters at 1-26. Either case alone
    // goes to 1-26, so with capitals only, code 1 gets 'A'.
    if (ranges.Big && ranges.Small) {
        runs.push_back({65, 90, U'A'});
        runs.push_back({1, 26, U'a'});
    } else if (ranges.Big) {
        runs.push_back({1, 26, U'A'});
    } else if (ranges.Small) {
        runs.push_back({1, 26, U'a'});
    }
    if (ranges.Numbers)
        runs.push_back({48, 57, U'0'});
    if (ranges.Symbols) {
        runs.push_back({0, 0, U'@'});
        runs.push_back({27, 27, U'['});
        runs.push_back({28, 28, U'\u00A3'}); // pound sign
        runs.push_back({29, 29, U']'});
        runs.push_back({32, 38, U' '});
        runs.push_back({39, 39, U'\u00B4'}); // acute accent
        runs.push_back({40, 47, U'('});
        runs.push_back({58, 63, U':'});
    }
    return runs;
}

int FontSizeFromText(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12pt" stops before "pt", and "", "0" and "300" are out of
    // range, so each gives 5.
    if (ec != std::errc() || ptr != end || value < 1 || value > MaxFontSize)
        return DefaultFontSize;
    return value;
}

void FontImport::Begin()
{
    inRom_ = CharsetInRomWindow(m_);
    target_ = CharsetAddr(m_);
    if (!inRom_)
        std::memcpy(saved_.data(), m_.C64Mem.data() + target_, saved_.size());
}

void FontImport::Restore()
{
    if (!inRom_)
        std::memcpy(m_.C64Mem.data() + target_, saved_.data(), saved_.size());
}

void FontImport::Render(GlyphRasterizer& r, const std::string& family, std::string_view sizeText,
                        const FontImportRanges& ranges)
{
    Restore();
    if (inRom_)
        return;
    r.SetFont(family, FontSizeFromText(sizeText));
    for (const FontImportRun& run : FontImportRuns(ranges)) {
        char32_t ch = run.FirstChar;
        // Code and character step together: the run from 40 with '(' gives code 41 = ')'.
        for (int code = run.FirstCode; code <= run.LastCode; ++code, ++ch)
            StoreGlyph(uint8_t(code), r.Render(ch));
    }
}

void FontImport::StoreGlyph(uint8_t code, const std::array<uint8_t, 8>& rows)
{
    // Each glyph takes eight row bytes at target + 8 x code, so code 1 starts at target + 8.
    std::memcpy(m_.C64Mem.data() + target_ + 8u * code, rows.data(), 8);
}

} // namespace pixlor
