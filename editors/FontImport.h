// The font import: renders letters, digits and symbols of a host font into 8 x 8 monochrome cells
// and writes them into a character set. The target is the character set the VIC-II sees when the
// import begins; the import keeps writing there (and restores there) even if the bank or slot
// changes meanwhile. A target in the ROM window is never written.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/MachineState.h"

namespace pixlor {

// Renders one character into an 8 x 8 cell: row bytes, bit 7 = leftmost pixel, a set bit = ink.
// The character is written at x = (8 - its advance width) div 2, with the top of its line at y = 0
// (GlyphBaseline gives where its baseline then lies).
class GlyphRasterizer {
public:
    virtual ~GlyphRasterizer() = default;
    // Chooses the font and its size in points for the following Render calls.
    virtual void SetFont(const std::string& family, int pointSize) = 0;
    virtual std::array<uint8_t, 8> Render(char32_t ch) = 0;
};

// The row of the cell that a font's baseline lies on. The top of the text's line is the cell's
// top, so the baseline lies `ascent` rows down; in a font whose ascent leaves room for accents
// above its capitals that would push the capitals' lower rows out of the cell, so the line is
// raised until the capitals end on row 7, but never further than their top (`capHeight` rows
// above the baseline) on row 0: whole capitals wherever they are at most 8 rows high, and the
// bottom rows cut where they are taller.
constexpr int GlyphBaseline(int ascent, int capHeight) { return std::min(ascent, std::max(8, capHeight)); }

// Which groups of characters are imported.
struct FontImportRanges {
    bool Big = true;     // upper-case letters
    bool Small = true;   // lower-case letters
    bool Numbers = true; // digits
    bool Symbols = true; // @ [ £ ] space ! " # $ % & ´ ( ) * + , - . / : ; < = > ?
};

// One run of codes filled from consecutive characters.
struct FontImportRun {
    uint8_t FirstCode;
    uint8_t LastCode;
    char32_t FirstChar;
};
// The runs for the chosen groups, in rendering order.
std::vector<FontImportRun> FontImportRuns(const FontImportRanges& ranges);

constexpr int DefaultFontSize = 5;
constexpr int MaxFontSize = 200;
// The size box's text as points: a whole number 1-200, else the default 5.
int FontSizeFromText(std::string_view text);

class FontImport {
public:
    explicit FontImport(MachineState& m) : m_(m) {}

    // Captures the target and saves a copy of its 2,048 bytes.
    void Begin();
    // Puts the saved copy back, then renders the chosen groups over it.
    void Render(GlyphRasterizer& r, const std::string& family, std::string_view sizeText,
                const FontImportRanges& ranges);
    // Puts the saved copy back.
    void Restore();

    uint32_t Target() const { return target_; }
    bool TargetInRom() const { return inRom_; }
    const std::array<uint8_t, 2048>& Saved() const { return saved_; }

private:
    void StoreGlyph(uint8_t code, const std::array<uint8_t, 8>& rows);

    MachineState& m_;
    std::array<uint8_t, 2048> saved_{};
    uint32_t target_ = 0;
    bool inRom_ = true; // nothing is written before Begin
};

} // namespace pixlor
