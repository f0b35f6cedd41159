// The dialog "Goto address": starts code on the real C64 by queueing a jump job for the serial
// link to the typed address.
#pragma once

#include "ui/ToolWindow.h"

class QLineEdit;
class QPushButton;

namespace pixlor {
class LinkSession;
}

class TGotoAddress : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    TGotoAddress(pixlor::MachineState& m, pixlor::LinkSession& links, QWidget* parent = nullptr);

    void Button1Click(); // "GO ->"
    void Button2Click(); // "Cancel"

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QLineEdit* StartAddr = nullptr;
    QPushButton* Button1 = nullptr; // "GO ->"
    QPushButton* Button2 = nullptr; // "Cancel"

    pixlor::LinkSession& links_;
};
