// The register view's model: the 47 VIC-II registers $D000-$D02E as lines of C64 text
// ("D020 0E"), a cursor on one of the two value digits, and the editing state machine that the
// window drives with virtual-key codes and mouse positions. Writing a changed value pushes one
// undo snapshot of the registers and tells the host; the host repaints and refreshes the views.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "machine/FrameBuffer.h"
#include "machine/MachineState.h"

namespace pixlor {

class CharGen;
class UndoBuffer;

extern const char* const VicRegNames[47];

class RegViewHost {
public:
    virtual ~RegViewHost() = default;
    virtual void Repaint() = 0;
    // A register took a new value (after the undo snapshot): the main window's refresh-all.
    virtual void RegisterWritten() = 0;
    // A full value was typed. When it changed $D011 or $D016 the graphics mode was synchronised
    // from the registers to `mode` and the mode box follows; otherwise `mode` is -1. The other
    // editors repaint, the view takes the focus again.
    virtual void ValueTyped(int mode) = 0;
    virtual void HideView() = 0;
    virtual void ShowRegisterName(const char* name) = 0;
};

class RegView {
public:
    static constexpr int Lines = 47;
    static constexpr int HighColumn = 5, LowColumn = 6;
    static constexpr int BarWidth = 17;

    RegView(MachineState& m, UndoBuffer& undo, RegViewHost& host) : m_(m), undo_(undo), host_(host) {}

    // Line r as shown, "%0.4X %0.2X" of $D000 + r and its value.
    std::string LineText(int r) const;
    // The screen code drawn for a character of a line: "A"-"F" become 1-6.
    static uint8_t ScreenCode(char c);

    // Lays the view out for a paint box of this size (run by every paint and resize): the zoom,
    // the margin and the scroll bar. Answers whether the bar is shown.
    void UpdateScrollBar(int width, int height);
    // The scroll bar moved to `position` (limited to the scrollable range).
    void ScrollTo(int position);
    // One wheel notch: +1 scrolls down, -1 up.
    void Wheel(int notches);
    void EnsureCursorVisible();

    // The registers may have changed elsewhere (run before every paint and key): while editing,
    // the digits show the selected register again when its value is no longer the one they were
    // loaded from, and a half-typed pair is dropped, so nothing stale is ever written back.
    void Reload();

    // Input. KeyDown answers whether the key was one of the view's.
    void MouseDown(int x, int y);
    bool KeyDown(int key);
    void Tick(); // the cursor frame's blink, every 100 ms while editing

    // Paints the lines, the edit digits and, while editing, the cursor frame.
    void Draw(CharGen& gen, const Canvas& c) const;

    bool Editing() const { return editing_; }
    int Selected() const { return selected_; }
    int CursorColumn() const { return column_; }
    int Zoom() const { return zoom_; }
    int LeftMargin() const { return margin_; }
    int ScrollOffset() const { return offset_; }
    bool BarVisible() const { return barVisible_; }
    int TotalHeight() const { return Lines * 8 * zoom_; }
    int PageHeight() const { return height_; }
    int Grey() const { return grey_; }
    std::array<uint8_t, 2> EditDigits() const { return digits_; }

private:
    void LoadEditDigits();
    void SetDigits(uint8_t value);
    void DigitTyped(uint8_t code);
    bool WriteRegister(); // true when the register took a new value
    void MoveTo(int reg);

    MachineState& m_;
    UndoBuffer& undo_;
    RegViewHost& host_;
    int width_ = 0, height_ = 0;
    int margin_ = 0;
    int offset_ = 0;
    int zoom_ = 1;
    bool barVisible_ = false;
    bool rising_ = true;
    int grey_ = 0;
    int column_ = LowColumn;
    int selected_ = 0;
    std::array<uint8_t, 2> digits_{48, 48};
    uint8_t loaded_ = 0;     // the register's value when the digits were last set from it
    bool halfTyped_ = false; // the high digit was typed, the low one not yet
    bool editing_ = false;
};

} // namespace pixlor
