// The pen box of the character and sprite editors (43 x 119): the texts "Color 1" to "Color 3" at
// (4, 40i), each over its swatch (5, 40i + 15)-(35, 40i + 35); the selected pen (1-3) is framed
// through (3, 40i + 13) and (36, 40i + 36), with the white line of every selection mark around.
#pragma once

#include <array>
#include <cstdint>

#include <QFont>

class TPaintBox;

namespace pixlor {

// `colours` are the three pens' display colours (0x00BBGGRR).
void PaintPenBox(TPaintBox* box, const std::array<uint32_t, 3>& colours, int pen);

// The box's font for the texts: `base`, made smaller until the widest text fits the 39 pixels
// right of x = 4 and stays above the frame (rows 0-11).
QFont PenBoxFont(const QFont& base);
constexpr int PenBoxTextWidth = 39, PenBoxTextHeight = 12;

} // namespace pixlor
