// The main window's items that show a tool window, each with its window button (if any) and
// its window, by the object names the form gives them.
#pragma once

#include "ui/WindowList.h"

namespace pixlor::test {

struct WindowCommand {
    const char* Item;
    const char* Button; // nullptr: a View item only
    ui::WindowId Window;
};

inline constexpr WindowCommand WindowCommands[] = {
    {"Secondview1", "BtnSecondView", ui::WindowId::SecondViewWnd},
    {"Monitor1", "BtnMonitor", ui::WindowId::MonitorWnd},
    {"Sprites1", "BtnSprites", ui::WindowId::SpriteViewWnd},
    {"Spriteeditor1", "BtnEditSprites", ui::WindowId::SpriteEdWnd},
    {"Charset1", "BtnCharset", ui::WindowId::CharSetWnd},
    {"Chareditor1", "BtnEditCharset", ui::WindowId::CharEdWnd},
    {"Registers1", "BtnRegisters", ui::WindowId::NewRegViewWnd},
    {"Calcconverter1", nullptr, ui::WindowId::CalcConverter},
    {"Memotybitmap1", nullptr, ui::WindowId::BitmapMemView},
    {"Processor1", nullptr, ui::WindowId::ProcessorWnd},
    {"Assembler1", nullptr, ui::WindowId::AssemblerWnd},
    {"Memorytransfer1", nullptr, ui::WindowId::JXMemoryTransfer},
};

} // namespace pixlor::test
