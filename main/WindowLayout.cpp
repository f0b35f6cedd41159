/*
 * Builds, from the window list, each layout slot's window and its ini sections, and uses them to
 * write and read every slot's placement in slot order. It also fits placements read from the file
 * onto the current screens. FitLayout fits each window alone with FitOnScreens. It then moves each
 * tool window clear of the main window's menu bar at the main window's fitted place.
 */
#include "main/WindowLayout.h"

#include <algorithm>
#include <cstdint>

#include "ui/Placement.h"

namespace pixlor {

// A row with a LayoutSlot of 0 or more fills that slot; a slot no row names keeps the
// value-initialised WindowId, and of two rows naming one slot the later wins.
constexpr std::array<ui::WindowId, LayoutWindowCount> LayoutWindowIds = [] {
    std::array<ui::WindowId, LayoutWindowCount> ids{};
    for (const ui::WindowListRow& row : ui::WindowList)
        if (row.LayoutSlot >= 0)
            ids[size_t(row.LayoutSlot)] = row.Id;
    return ids;
}();

// Built from LayoutWindowIds, so a slot's sections are always those of the row of the window in
// that slot.
const std::array<LayoutSections, LayoutWindowCount> LayoutWindowSections = [] {
    std::array<LayoutSections, LayoutWindowCount> sections{};
    for (size_t i = 0; i < sections.size(); ++i) {
        const ui::WindowListRow& row = ui::WindowRowOf(LayoutWindowIds[i]);
        sections[i] = {row.LayoutPlacement, row.LayoutVisible};
    }
    return sections;
}();

void WriteLayout(IniFile& ini, const Layout& layout)
{
    for (int i = 0; i < LayoutWindowCount; ++i) {
        const LayoutSections& s = LayoutWindowSections[size_t(i)];
        const WindowPlacement& w = layout[size_t(i)];
        ini.WriteInteger(s.Placement, "Left", w.Left);
        ini.WriteInteger(s.Placement, "Top", w.Top);
        ini.WriteInteger(s.Placement, "Width", w.Width);
        ini.WriteInteger(s.Placement, "Height", w.Height);
        // Only a slot with a Visible section stores the flag, so the main window's Visible is
        // never written.
        if (s.Visible)
            ini.WriteBool(s.Visible, "Visible", w.Visible);
    }
}

void ReadLayout(const IniFile& ini, Layout& layout)
{
    for (int i = 0; i < LayoutWindowCount; ++i) {
        const LayoutSections& s = LayoutWindowSections[size_t(i)];
        WindowPlacement& w = layout[size_t(i)];
        if (s.Visible)
            w.Visible = ini.ReadBool(s.Visible, "Visible", w.Visible);
        w.Left = ini.ReadInteger(s.Placement, "Left", w.Left);
        w.Top = ini.ReadInteger(s.Placement, "Top", w.Top);
        w.Width = ini.ReadInteger(s.Placement, "Width", w.Width);
        w.Height = ini.ReadInteger(s.Placement, "Height", w.Height);
    }
}

namespace {

// Length of the intersection of two half-open ranges, 0 when they do not meet; [0,100) and
// [80,180) give 100 - 80 = 20.
int64_t Overlap(int64_t from1, int64_t length1, int64_t from2, int64_t length2)
{
    return std::max<int64_t>(0, std::min(from1 + length1, from2 + length2) - std::max(from1, from2));
}

// The start that puts [start, start + length) inside [from, from + room), length <= room.
int64_t Inside(int64_t start, int64_t length, int64_t from, int64_t room)
{
    // Callers pass a room of at least length, so the clamp's bounds are ordered; start 900, length
    // 300, from 0, room 1024 gives 724.
    return std::clamp(start, from, from + room - length);
}

// The screen that `p` overlaps most; the first one when it overlaps none.
const ScreenArea* ScreenOf(const WindowPlacement& p, const std::vector<ScreenArea>& screens)
{
    // Uses front(), so screens must not be empty; the strict > keeps the earlier screen on ties
    // and the first one when nothing overlaps.
    const ScreenArea* best = &screens.front();
    int64_t bestOverlap = 0;
    for (const ScreenArea& s : screens) {
        const int64_t overlap = Overlap(p.Left, p.Width, s.Left, s.Width) * Overlap(p.Top, p.Height, s.Top, s.Height);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &s;
        }
    }
    return best;
}

ui::PlaceRect RectOf(const WindowPlacement& p) { return {p.Left, p.Top, p.Width, p.Height}; }
ui::PlaceRect RectOf(const ScreenArea& a) { return {a.Left, a.Top, a.Width, a.Height}; }

} // namespace

WindowPlacement FitOnScreens(const WindowPlacement& read, const WindowPlacement& current,
                             const std::vector<ScreenArea>& screens, const SizeLimits& limits)
{
    WindowPlacement p = read;
    if (p.Width <= 0)
        p.Width = current.Width;
    if (p.Height <= 0)
        p.Height = current.Height;
    // Minimums are raised to 1 so a size stays positive, and each maximum to its minimum so the
    // clamp's bounds are ordered.
    const int64_t minWidth = std::max<int64_t>(limits.MinWidth, 1), minHeight = std::max<int64_t>(limits.MinHeight, 1);
    int64_t width = std::clamp<int64_t>(p.Width, minWidth, std::max<int64_t>(limits.MaxWidth, minWidth));
    int64_t height = std::clamp<int64_t>(p.Height, minHeight, std::max<int64_t>(limits.MaxHeight, minHeight));
    p.Width = int32_t(width);
    p.Height = int32_t(height);
    if (screens.empty())
        return p;

    const ScreenArea* best = ScreenOf(p, screens);
    // A minimum wider than the area wins; room then equals the width, so Left clamps to the area's
    // left: area 800 wide at 0, minimum 1000, gives Left 0.
    width = std::max(std::min<int64_t>(width, best->Width), minWidth);
    height = std::max(std::min<int64_t>(height, best->Height), minHeight);
    p.Width = int32_t(width);
    p.Height = int32_t(height);
    p.Left = int32_t(Inside(p.Left, width, best->Left, std::max<int64_t>(best->Width, width)));
    p.Top = int32_t(Inside(p.Top, height, best->Top, std::max<int64_t>(best->Height, height)));
    return p;
}

Layout FitLayout(const Layout& read, const Layout& current, const LayoutLimits& limits,
                 const std::vector<ScreenArea>& screens, const ScreenArea& menu)
{
    Layout fitted;
    for (size_t i = 0; i < fitted.size(); ++i)
        fitted[i] = FitOnScreens(read[i], current[i], screens, limits[i]);
    // Without screens or a menu bar, the windows stay as fitted one by one.
    if (screens.empty() || menu.Width <= 0 || menu.Height <= 0)
        return fitted;
    const WindowPlacement& main = fitted[LayoutMainWindow];
    // The bar's screen rectangle is the main window's corner plus the bar's offset, summed in 64
    // bits and clamped into int32.
    const ui::PlaceRect bar{int32_t(std::clamp<int64_t>(int64_t(main.Left) + menu.Left, INT32_MIN, INT32_MAX)),
                            int32_t(std::clamp<int64_t>(int64_t(main.Top) + menu.Top, INT32_MIN, INT32_MAX)),
                            menu.Width, menu.Height};
    for (size_t i = 0; i < fitted.size(); ++i) {
        if (i == LayoutMainWindow)
            continue;
        WindowPlacement& w = fitted[i];
        const ui::PlaceRect kept =
            ui::KeptOffMenu(RectOf(w), RectOf(*ScreenOf(w, screens)), bar, std::max(limits[i].MinHeight, 1));
        w.Left = kept.Left;
        w.Top = kept.Top;
        w.Width = kept.Width;
        w.Height = kept.Height;
    }
    return fitted;
}

} // namespace pixlor
