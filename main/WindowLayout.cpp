#include "main/WindowLayout.h"

namespace pixlor {

// The register view keeps its visibility in a section of its own.
const std::array<LayoutSections, LayoutWindowCount> LayoutWindowSections = {{
    {"MainWindow", nullptr},
    {"SpriteViewWindow", "SpriteViewWindow"},
    {"SpriteEdWindow", "SpriteEdWindow"},
    {"RegisterViewWindow", "RegisterWindow"},
    {"MonitorWindow", "MonitorWindow"},
    {"SecondViewWindow", "SecondViewWindow"},
    {"CharSetWindow", "CharSetWindow"},
    {"CharEdWindow", "CharEdWindow"},
    {"BitmapMemView", "BitmapMemView"},
    {"CalcConverter", "CalcConverter"},
    {"JXMemoryTransfer", "JXMemoryTransfer"},
    {"ProcessorWnd", "ProcessorWnd"},
    {"AssemblerWnd", "AssemblerWnd"},
}};

void WriteLayout(IniFile& ini, const Layout& layout)
{
    for (int i = 0; i < LayoutWindowCount; ++i) {
        const LayoutSections& s = LayoutWindowSections[size_t(i)];
        const WindowPlacement& w = layout[size_t(i)];
        ini.WriteInteger(s.Placement, "Left", w.Left);
        ini.WriteInteger(s.Placement, "Top", w.Top);
        ini.WriteInteger(s.Placement, "Width", w.Width);
        ini.WriteInteger(s.Placement, "Height", w.Height);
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

} // namespace pixlor
