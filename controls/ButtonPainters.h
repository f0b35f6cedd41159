// The four looks of the bitmap button. Each painter draws the whole button into a canvas of the
// button's size from a record of colours and metrics and a word of state flags. The painters
// take colours as they are given: a widget resolves system colours before it fills the record.
#pragma once

#include <string>

#include "controls/KitCanvas.h"

namespace pixlor::kit {

struct ButtonColors {
    TColor BkTopColor = clWhite;
    TColor BkBottomColor = 0xE3DFE0;
    TColor BorderColor = 0x743C00;
    TColor Color = 0xE3DFE0;
    TColor HiliteColor = 0x56DCF3;
    TColor SelectedColor = clBlack;
    TColor BackgroundColor = clBtnFace;
    int DarkPercent = 20;
    int DownPercent = 10;
    int Margin = 3;
    const KitBitmap* Glyph = nullptr;
};

enum ButtonState : int {
    StateLinkLeft = 1,
    StateLinkRight = 2,
    StateLinkTop = 4,
    StateLinkBottom = 8,
    StateHot = 0x10,
    StateDown = 0x20,
};

void PaintStyleNormal(const ButtonColors& bc, Canvas32& canvas, int w, int h, int state, const KitBitmap* glyph,
                      bool stretch);
void PaintStyleBig(const ButtonColors& bc, Canvas32& canvas, int w, int h, int state, const KitBitmap* glyph,
                   const std::u16string& caption, int margin, bool stretch, KitText* text);
void PaintStyleColor(const ButtonColors& bc, Canvas32& canvas, int w, int h, int state);
void PaintStyleColor2(const ButtonColors& bc, Canvas32& canvas, int w, int h, int state);

} // namespace pixlor::kit
