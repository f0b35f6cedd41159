// The window layout file: position and size of the main window and position, size and
// visibility of the twelve tool windows, one section per window.
#pragma once

#include <array>
#include <cstdint>

#include "main/IniFile.h"

namespace pixlor {

struct WindowPlacement {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0; // screen position and outer size
    bool Visible = false;
};

// The main window first, then the tool windows, in the order they are written and read.
enum LayoutWindow : int {
    LayoutMainWindow,
    LayoutSpriteView,
    LayoutSpriteEditor,
    LayoutRegisterView,
    LayoutMonitor,
    LayoutSecondView,
    LayoutCharSet,
    LayoutCharEditor,
    LayoutBitmapMemView,
    LayoutCalculator,
    LayoutMemoryTransfer,
    LayoutProcessor,
    LayoutAssembler,
    LayoutWindowCount
};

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

} // namespace pixlor
