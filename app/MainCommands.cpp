/*
 * Builds the picture and link commands over the main window, starts the link worker and gives the
 * window hooks into those commands. The destructor stops the worker and clears the hooks, so no
 * hook outlives the commands its lambda points at.
 */
#include "app/MainCommands.h"

#include <string>

#include "link/LinkCommands.h"
#include "main/main.h"
#include "pictures/PictureCommands.h"

namespace pixlor::app {

MainCommands::MainCommands(TMainWnd& window, MachineState& m, LinkSession& links)
    : window_(window),
      pictures_(std::make_unique<TPictureCommands>(
          window, m, window, [&window](std::string& path, bool& run) { window.CruncherOptions(path, run); })),
      links_(std::make_unique<TLinkCommands>(window, m, links, window))
{
    // The worker reads the port and speed of the settings each time a job opens the port.
    links_->Start([&window](std::string& port, std::string& speed) { window.SerialPortOptions(port, speed); },
                  window.C64NetworkAddress());
    // The window keeps only a raw pointer; the destructor nulls it before links_ is freed.
    window.LiveUpdates = links_.get();
    window.UseNetworkAddress = [commands = links_.get()](const std::string& address) {
        commands->ApplyNetworkAddress(address);
    };
    window.SaveMemoryRange = [commands = pictures_.get()](uint32_t start, uint32_t length) {
        commands->SaveMemoryRange(start, length);
    };
    ConnectTransferMenu(window, *links_);
    ConnectPictureMenu(window, *pictures_);
}

MainCommands::~MainCommands()
{
    // The unique_ptrs free the commands only after this body, so the links stop while both command
    // objects still exist.
    links_->Stop();
    window_.LiveUpdates = nullptr;
    window_.UseNetworkAddress = nullptr;
    window_.SaveMemoryRange = nullptr;
}

TPictureCommands& MainCommands::Pictures() { return *pictures_; }
void MainCommands::SetImportDialog(TImportPicDlg& dialog) { pictures_->ImportDialog = &dialog; }
TLinkCommands& MainCommands::Links() { return *links_; }

} // namespace pixlor::app
