// The window layout file: position and size of the main window and position, size and
// visibility of each tool window it keeps, one section per window.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/IniFile.h"
#include "ui/WindowList.h"

namespace pixlor {

struct WindowPlacement {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0; // screen position and outer size
    bool Visible = false;
};

// A slot of the layout file: the main window first, then the tool windows, in the order they are
// written and read. The slots follow from the window list (ui/WindowList.h): a window's row
// gives its slot; the tests name a few of them.
enum LayoutWindow : int { LayoutMainWindow = 0 };
inline constexpr int LayoutWindowCount = ui::LayoutSlotCount;
constexpr LayoutWindow LayoutSlotOf(ui::WindowId id) { return LayoutWindow(ui::WindowRowOf(id).LayoutSlot); }
inline constexpr LayoutWindow LayoutRegisterView = LayoutSlotOf(ui::WindowId::NewRegViewWnd);
inline constexpr LayoutWindow LayoutMonitor = LayoutSlotOf(ui::WindowId::MonitorWnd);
inline constexpr LayoutWindow LayoutCharSet = LayoutSlotOf(ui::WindowId::CharSetWnd);
inline constexpr LayoutWindow LayoutCalculator = LayoutSlotOf(ui::WindowId::CalcConverter);
// The window of each slot; its sections are those of its row in the window list.
extern const std::array<ui::WindowId, LayoutWindowCount> LayoutWindowIds;

struct LayoutSections {
    const char* Placement; // section of Left, Top, Width, Height
    const char* Visible;   // section of Visible; nullptr: not stored (the main window)
};
extern const std::array<LayoutSections, LayoutWindowCount> LayoutWindowSections;

using Layout = std::array<WindowPlacement, LayoutWindowCount>;

void WriteLayout(IniFile& ini, const Layout& layout);
// Reads over the current placements: a missing or broken value keeps the current one. The
// main window's Visible is left alone.
void ReadLayout(const IniFile& ini, Layout& layout);

// The part of a screen that windows may use (the whole screen less task bars and panels).
struct ScreenArea {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// The outer sizes a window can take (its own limits with its frame round them): resized to
// another size, it takes the nearest one within these.
struct SizeLimits {
    int32_t MinWidth = 0, MinHeight = 0;
    int32_t MaxWidth = INT32_MAX, MaxHeight = INT32_MAX;
};
using LayoutLimits = std::array<SizeLimits, LayoutWindowCount>;

// Fits a placement read from the layout file onto the screens, so that a layout saved with a
// monitor that is gone, or a damaged file, never hides a window: a width or height of 0 or
// less keeps the current one; the size is the one the window takes within `limits`; larger
// than the screen's area it shrinks to it, as far as the window's smallest size allows; the
// window then moves as little as it can to lie wholly inside the area of the screen it overlaps
// most (the first screen when it overlaps none), or, when it is larger than the area, to the
// area's top-left corner. Visible is kept. Worked out in 64 bits, so no value of the file can
// overflow. With no screens, only the sizes are checked.
WindowPlacement FitOnScreens(const WindowPlacement& read, const WindowPlacement& current,
                             const std::vector<ScreenArea>& screens, const SizeLimits& limits = {});

// Fits a whole layout read from the file onto the screens: each window as FitOnScreens does it
// with its limits, then each tool window kept clear of the main window's menu bar where the
// main window now lies (moved below the bar, or beside it, or below it and shortened to the
// room there, never below its smallest height). `menu` is the bar's place within the main
// window's frame, from the frame's top-left corner (empty for none). A layout that fits is kept
// exactly.
Layout FitLayout(const Layout& read, const Layout& current, const LayoutLimits& limits,
                 const std::vector<ScreenArea>& screens, const ScreenArea& menu);

} // namespace pixlor
