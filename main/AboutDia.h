// The about box "About Pixlor Beta": name, version and credits in three columns, and a link that
// opens the program's web page in the desktop's browser.
#pragma once

#include "ui/ToolWindow.h"

class QLabel;
class QPushButton;

class TAboutDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TAboutDlg(pixlor::MachineState& m, QWidget* parent = nullptr);

    // The address the link label shows and opens.
    static const char* const WebAddress;

    // A click on the link: the busy cursor while the browser is asked to open the page.
    void Label14Click();
    // Hands the address to the desktop's URL handler (through the seam). Nothing is written
    // anywhere; when no browser can be started nothing happens.
    void OpenUrl(const QString& url);

private:
    // The box's controls, named as the form gives them (the tests find them by these names).
    QLabel* Label14 = nullptr;      // the link
    QLabel* VersionLabel = nullptr; // "Version: ..."
    QPushButton* Button1 = nullptr; // "Close"
};
