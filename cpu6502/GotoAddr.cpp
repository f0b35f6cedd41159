/*
 * A fixed-size, always-on-top dialog with an address edit, a GO button and a Cancel button. GO
 * parses the text with ParseGotoAddress and, when it is valid, queues a jump to that address on
 * the serial link and closes the dialog; invalid text shows an error and keeps the dialog open.
 */
#include "cpu6502/GotoAddr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cpu6502/GotoLogic.h"
#include "link/LinkSession.h"
#include "ui/Seam.h"

using namespace pixlor;

TGotoAddress::TGotoAddress(MachineState& m, LinkSession& links, QWidget* parent)
    : ui::TModalDialog(m, ui::WindowId::GotoAddress, parent), links_(links)
{
    setObjectName("GotoAddress");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(232, 83);
    auto* label = new QLabel("Enter start address: ", this);
    label->setGeometry(8, 10, 130, 24);
    StartAddr = new QLineEdit(this);
    StartAddr->setObjectName("StartAddr");
    StartAddr->setGeometry(140, 10, 84, 24);
    Button1 = new QPushButton("GO ->", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(20, 46, 90, 28);
    // As the default button, GO also responds to Return typed in the edit.
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(122, 46, 90, 28);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TGotoAddress::Button1Click()
{
    const auto address = ParseGotoAddress(StartAddr->text().toStdString());
    // The dialog stays open with the focus back in the edit, so the address can be corrected.
    if (!address) {
        ui::ShowMessage(this, "Error", "Enter 1 to 4 hexadecimal digits, optionally after \"$\".", ui::MsgIcon::Error);
        StartAddr->setFocus();
        return;
    }
    links_.QueueJump(LinkName::Serial, *address); // nothing while the links are not running
    accept();
}

void TGotoAddress::Button2Click() { reject(); }
