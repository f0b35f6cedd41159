// The commands of the main window's menus: the picture folder's (File > Load and Save, the
// executable export, "Import PC image..."), and the Transfer menu's with the live-update link.
// The window table makes them right after
// the main window, on the same machine and link session, and connects the window's items to
// them; the main window exposes its items and holds none of these.
#pragma once

#include <memory>

class TLinkCommands;
class TImportPicDlg;
class TMainWnd;
class TPictureCommands;

namespace pixlor {
class LinkSession;
struct MachineState;
}

namespace pixlor::app {

class MainCommands {
public:
    // Makes the commands over `window`, connects and enables their items, hands the window the
    // live-update link and the range save, and starts the links.
    MainCommands(TMainWnd& window, MachineState& m, LinkSession& links);
    // Stops the links and takes the hooks back from the window.
    ~MainCommands();
    MainCommands(const MainCommands&) = delete;
    MainCommands& operator=(const MainCommands&) = delete;

    TPictureCommands& Pictures();
    // "Import PC image..." runs `dialog`, made after the commands.
    void SetImportDialog(TImportPicDlg& dialog);
    TLinkCommands& Links();

private:
    TMainWnd& window_;
    std::unique_ptr<TPictureCommands> pictures_;
    std::unique_ptr<TLinkCommands> links_;
};

// The items of each menu to their commands, one file each.
void ConnectTransferMenu(TMainWnd& window, TLinkCommands& commands); // app/MainTransferMenu.cpp
void ConnectPictureMenu(TMainWnd& window, TPictureCommands& commands); // app/MainPictureMenu.cpp

} // namespace pixlor::app
