// CharGen draws C64 graphics into a frame buffer: border, the 40x25 screen in the mode the
// VIC-II registers select, single cells, characters of the current set (hires and multicolour)
// and characters of the character ROM for C64-style text.
//
// Geometry: the picture is 384x264 C64 pixels, a 32-pixel border around the 320x200 screen.
// Screen cell (column, row) lands at ((8*column + offsetX + 32) * zoom, (8*row + offsetY + 32) * zoom).
#pragma once

#include <cstdint>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"

namespace pixlor {

class CharGen {
public:
    explicit CharGen(MachineState& m) : m_(m) {}

    // Glyphs are built from their inputs on every draw, so there is no cached glyph to forget;
    // kept for callers that change colours between passes.
    void Invalidate() {}

    void DrawBorder(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height);
    // All 1,000 cells; clears every DirtyCells flag, drawn or not.
    void DrawScreen(const Canvas& c, int offsetX, int offsetY, int zoom, int width, int height);
    // One cell at its place in the frame; leaves DirtyCells alone.
    void DrawCell(const Canvas& c, int offsetX, int offsetY, int column, int row, int zoom);

    // Character `code` of the current character set (ROM window applied).
    void DrawGlyph(const Canvas& c, uint8_t foreground, uint8_t background, uint8_t code, int x, int y, int zoom);
    void DrawMultiGlyph(const Canvas& c, uint8_t colour, uint8_t background, uint8_t code, int x, int y, int zoom);
    // Character `code` of charset 1 of CharRom.
    void DrawRomGlyph(const Canvas& c, uint8_t foreground, uint8_t background, uint8_t code, int x, int y, int zoom);

    // The four cell routines, at canvas position (x, y).
    void DrawTextCell(const Canvas& c, int column, int row, int x, int y, int zoom);
    void DrawMultiTextCell(const Canvas& c, int column, int row, int x, int y, int zoom);
    void DrawBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom);
    void DrawMultiBitmapCell(const Canvas& c, int column, int row, int x, int y, int zoom);

private:
    uint32_t Pixel(uint8_t paletteIndex) const
    {
        return ColorRefToPixel(m_.PaletteColor[paletteIndex < 18 ? paletteIndex : 0]);
    }
public:
    struct Pass;
    // Draws an 8x8 glyph from its shape bytes and colours (frame-buffer pixels) at (x, y).
    static void Emit(const Canvas& c, const uint8_t* shape, bool multi, const uint32_t colors[4], int x, int y,
                     int zoom);

private:
    Pass Prepare() const;
    MachineState& m_;
};

} // namespace pixlor
