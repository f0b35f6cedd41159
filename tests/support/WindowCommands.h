// The main window's items that show a tool window as the active window, each with its window
// button (if any) and its window: the window table's rows, so a window added there is tested
// with the others.
#pragma once

#include <vector>

#include "app/Windows.h"
#include "ui/WindowList.h"

namespace pixlor::test {

struct WindowCommand {
    const char* Item;
    const char* Button; // nullptr: a View item only
    ui::WindowId Window;
};

inline std::vector<WindowCommand> WindowCommands()
{
    std::vector<WindowCommand> commands;
    for (const app::ShowCommand& c : app::ShowCommands())
        if (!c.Modal)
            commands.push_back({c.Item, c.Button, c.Window});
    return commands;
}

} // namespace pixlor::test
