/*
 * Implements the register view's layout, input and drawing. Layout picks an integer zoom so that a
 * 7-character line (56 pixels at zoom 1) fits the box width, centres the lines and clamps the
 * scroll offset. Editing starts with Return or a click on a value digit, and the digits are loaded
 * from the register. Typing the high digit moves the cursor to the low digit, and typing the low
 * digit writes the pair. WriteRegister pushes an undo snapshot only when the value differs, and
 * Reload drops digits whose register changed elsewhere.
 */
#include "editors/RegView.h"

#include <algorithm>
#include <cstdio>

#include "machine/Chargen.h"
#include "machine/KeyCodes.h"
#include "machine/Undobuffer.h"

namespace pixlor {

const char* const VicRegNames[47] = {
    "Sprite0 X Position", "Sprite0 Y Position", "Sprite1 X Position", "Sprite1 Y Position",
    "Sprite2 X Position", "Sprite2 Y Position", "Sprite3 X Position", "Sprite3 Y Position",
    "Sprite4 X Position", "Sprite4 Y Position", "Sprite5 X Position", "Sprite5 Y Position",
    "Sprite6 X Position", "Sprite6 Y Position", "Sprite7 X Position", "Sprite7 Y Position",
    "MSB of Sprite X Coord", "Y Scroll Mode", "Raster", "Light Pen X",
    "Light Pen Y", "Sprite Enable", "X Scroll Mode", "Sprite Expand Y",
    "Screen and Char Base Address", "IRQ", "IRQ Mask", "Background-Sprite Priority",
    "Multicolor Sprite", "Sprite Expand X", "Sprite-Sprite Collision", "Sprite-Background Collision",
    "Border Color", "Background Color 0", "Background Color 1", "Background Color 2",
    "Background Color 3", "Sprite Multicolor 0", "Sprite Multicolor 1", "Sprite0 Color",
    "Sprite1 Color", "Sprite2 Color", "Sprite3 Color", "Sprite4 Color",
    "Sprite5 Color", "Sprite6 Color", "Sprite7 Color",
};

namespace {
constexpr uint8_t TextColour = 14, BackColour = 6, EditColour = 1;

// Hex digits as screen codes: 0-9 keep their character codes and 10-15 become 1-6, the codes
// ScreenCode gives A-F. CodeValue reverses this and gives 0 for any other code.
uint8_t NibbleCode(int nibble) { return nibble < 10 ? uint8_t('0' + nibble) : uint8_t(nibble - 9); }
int CodeValue(uint8_t code)
{
    if (code >= '0' && code <= '9')
        return code - '0';
    if (code >= 1 && code <= 6)
        return code + 9;
    return 0;
}
} // namespace

std::string RegView::LineText(int r) const
{
    char text[16];
    // A line is 7 characters, so the buffer has room: r = 32 gives "D020 " followed by the value
    // as two hex digits.
    std::snprintf(text, sizeof text, "%04X %02X", 0xD000 + r, unsigned(m_.VicReg[size_t(r)]));
    return text;
}

uint8_t RegView::ScreenCode(char c)
{
    return c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 1) : uint8_t(c);
}

void RegView::UpdateScrollBar(int width, int height)
{
    width_ = width;
    height_ = height;
    if (offset_ < 0)
        offset_ = 0;
    // The width counts as if the bar were shown, so showing it never changes the zoom.
    zoom_ = std::max(1, (barVisible_ ? width : width - BarWidth) / 56);
    const int total = TotalHeight();
    // If all lines fit, the bar goes and the view starts at the top; otherwise the offset is
    // capped at the last full page.
    if (total <= height) {
        barVisible_ = false;
        offset_ = 0;
    } else {
        offset_ = std::min(offset_, total - height);
        barVisible_ = true;
    }
    // With width 300 and zoom 5, the lines take 280 pixels and the margin is (300 - 280) / 2 = 10.
    margin_ = (width - 56 * zoom_) / 2;
}

void RegView::ScrollTo(int position)
{
    // The offset is clamped to the same range the window gives the scroll bar.
    offset_ = std::clamp(position, 0, std::max(0, TotalHeight() - height_));
    host_.Repaint();
}

void RegView::Wheel(int notches)
{
    // One notch is one line; UpdateScrollBar then brings a negative or overlong offset back into
    // range.
    offset_ += notches * 8 * zoom_;
    UpdateScrollBar(width_, height_);
    host_.Repaint();
}

void RegView::EnsureCursorVisible()
{
    const int z8 = 8 * zoom_;
    const int y = z8 * selected_;
    bool changed = false;
    if (y + z8 - 2 - height_ > offset_) {
        offset_ = y + z8 - 2 - height_;
        changed = true;
    }
    // The top check runs second, so when the box is lower than a line, the line's top stays
    // visible.
    if (y < offset_) {
        offset_ = y;
        changed = true;
    }
    // The new layout clamps the changed offset to the scrollable range.
    if (changed)
        UpdateScrollBar(width_, height_);
}

void RegView::SetDigits(uint8_t value)
{
    digits_ = {NibbleCode(value >> 4), NibbleCode(value & 15)};
    loaded_ = value;
    halfTyped_ = false;
}

void RegView::LoadEditDigits()
{
    SetDigits(m_.VicReg[size_t(selected_)]);
    host_.ShowRegisterName(VicRegNames[selected_]);
    EnsureCursorVisible();
}

void RegView::Reload()
{
    if (!editing_)
        return;
    const uint8_t v = m_.VicReg[size_t(selected_)];
    // While the register still holds the loaded value, the digits, including a half-typed pair,
    // stay as they are.
    if (v == loaded_)
        return;
    if (halfTyped_)
        column_ = HighColumn; // the pair starts again
    SetDigits(v);
}

void RegView::MouseDown(int x, int y)
{
    const int z8 = 8 * zoom_;
    const int px = x - margin_;
    if (px < 0)
        return; // left of the text: no column
    const int column = px / z8;
    // Clicks on the address or the blank column start no edit; clicks right of the value pick the
    // low digit.
    if (column < HighColumn)
        return;
    column_ = std::min(column, int(LowColumn));
    selected_ = std::clamp((y + offset_) / z8, 0, Lines - 1);
    editing_ = true;
    LoadEditDigits();
    host_.Repaint();
}

void RegView::MoveTo(int reg)
{
    // Leaving a line writes its digits as they stand, a half-typed pair included, with an undo
    // snapshot if the value changed.
    WriteRegister();
    // Page moves of 8 lines stop at the first or last line.
    selected_ = std::clamp(reg, 0, Lines - 1);
    LoadEditDigits();
    host_.Repaint();
}

bool RegView::KeyDown(int key)
{
    if (!editing_) {
        if (key == vk::Return) {
            // Return starts at the previous line and column, clamped into range.
            column_ = std::clamp(column_, int(HighColumn), int(LowColumn));
            selected_ = std::clamp(selected_, 0, Lines - 1);
            editing_ = true;
            LoadEditDigits();
            host_.Repaint();
            return true;
        }
        if (key == vk::Escape) {
            host_.HideView();
            return true;
        }
        return false;
    }
    Reload(); // a key never writes back digits of a value that is gone
    const bool first = selected_ == 0, last = selected_ == Lines - 1;
    switch (key) {
    case vk::Return:
        // Return writes the digits as they stand, even when only one digit was typed.
        editing_ = false;
        WriteRegister();
        host_.Repaint();
        return true;
    case vk::Escape:
        // Escape ends the edit and leaves the register untouched.
        editing_ = false;
        host_.Repaint();
        return true;
    case vk::Up:
        // At the edge the key is consumed without a MoveTo, so nothing is written.
        if (!first)
            MoveTo(selected_ - 1);
        return true;
    case vk::Down:
        if (!last)
            MoveTo(selected_ + 1);
        return true;
    case vk::Prior:
        if (!first)
            MoveTo(selected_ - 8);
        return true;
    case vk::Next:
        if (!last)
            MoveTo(selected_ + 8);
        return true;
    case vk::Home:
        if (!first)
            MoveTo(0);
        return true;
    case vk::End:
        if (!last)
            MoveTo(Lines - 1);
        return true;
    case vk::Left:
        // Left and Right only switch between the two digit columns, and they are consumed even
        // when the cursor does not move.
        if (column_ == LowColumn)
            column_ = HighColumn;
        host_.Repaint();
        return true;
    case vk::Right:
        if (column_ == HighColumn)
            column_ = LowColumn;
        host_.Repaint();
        return true;
    default:
        break;
    }
    if (key >= '0' && key <= '9') {
        DigitTyped(uint8_t(key));
        return true;
    }
    if (key >= vk::Numpad0 && key <= vk::Numpad9) {
        DigitTyped(uint8_t('0' + key - vk::Numpad0));
        return true;
    }
    // A-F are kept as screen codes 1-6, matching NibbleCode and CodeValue.
    if (key >= 'A' && key <= 'F') {
        DigitTyped(uint8_t(key - 'A' + 1));
        return true;
    }
    return false;
}

void RegView::DigitTyped(uint8_t code)
{
    // The high digit is only stored; the register is written once the low digit follows.
    if (column_ == HighColumn) {
        digits_[0] = code;
        halfTyped_ = true;
        column_ = LowColumn;
        host_.Repaint();
        return;
    }
    digits_[1] = code;
    // The mode is read before the write so the sync has the previous mode to compare against.
    const int before = GfxModeFromRegisters(m_);
    const bool written = WriteRegister();
    column_ = HighColumn;
    // Only the mode registers move the mode; every other register keeps $D018 as typed.
    const uint16_t reg = uint16_t(0xD000 + selected_);
    const bool modeRegister = reg == D011 || reg == D016;
    // Each full value calls ValueTyped; the mode is passed only when a mode register actually
    // changed, otherwise -1.
    host_.ValueTyped(written && modeRegister ? SyncGfxModeFromRegisters(m_, before) : -1);
}

bool RegView::WriteRegister()
{
    // For example, the digits '1' and screen code 2 give 16 * 1 + 11 = 0x1B.
    const uint8_t value = uint8_t(16 * CodeValue(digits_[0]) + CodeValue(digits_[1]));
    uint8_t& reg = m_.VicReg[size_t(selected_)];
    halfTyped_ = false;
    // An unchanged value pushes no snapshot and tells the host nothing.
    if (value == reg)
        return false;
    // The snapshot is taken before the register changes, so undoing it brings back the old value.
    undo_.Push(m_, UndoRegisters, "register change");
    reg = value;
    loaded_ = value;
    host_.Repaint();
    host_.RegisterWritten();
    return true;
}

void RegView::Tick()
{
    // The grey steps by 50 from 0 up to 250 and back down, so a full blink takes 10 ticks, one
    // second at 100 ms.
    if (rising_) {
        grey_ += 50;
        if (grey_ >= 250) {
            grey_ = 250;
            rising_ = false;
        }
    } else {
        grey_ -= 50;
        if (grey_ <= 0) {
            grey_ = 0;
            rising_ = true;
        }
    }
}

void RegView::Draw(CharGen& gen, const Canvas& c) const
{
    const int z8 = 8 * zoom_;
    for (int r = 0; r < Lines; ++r) {
        const int y = z8 * r - offset_;
        // Lines lying wholly above or below the canvas are skipped.
        if (y + z8 <= 0 || y >= c.Height)
            continue;
        const std::string text = LineText(r);
        for (size_t i = 0; i < text.size(); ++i)
            gen.DrawRomGlyph(c, TextColour, BackColour, ScreenCode(text[i]), margin_ + z8 * int(i), y, zoom_);
    }
    if (!editing_)
        return;
    const int y = z8 * selected_ - offset_;
    for (int i = 0; i < 2; ++i)
        gen.DrawRomGlyph(c, EditColour, BackColour, digits_[size_t(i)], margin_ + z8 * (HighColumn + i), y, zoom_);
    // The cursor frame, in the blink's grey.
    const uint32_t grey = 0xFF000000u | uint32_t(grey_) << 16 | uint32_t(grey_) << 8 | uint32_t(grey_);
    const int x0 = margin_ + z8 * column_, x1 = x0 + z8 - 1;
    // The frame runs from one pixel above the line to 8 * zoom - 2 pixels below its top, with each
    // side one pixel wide.
    const int y0 = y - 1, y1 = y + z8 - 2;
    c.FillRect(x0, y0, x1 + 1, y0 + 1, grey);
    c.FillRect(x0, y1, x1 + 1, y1 + 1, grey);
    c.FillRect(x0, y0, x0 + 1, y1 + 1, grey);
    c.FillRect(x1, y0, x1 + 1, y1 + 1, grey);
}

} // namespace pixlor
