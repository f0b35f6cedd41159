// The window "Load file as": chooses which C64 picture format a file from a mounted drive is
// read as. The choice stays from one use of the window to the next.
#pragma once

#include "ui/ToolWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TLoadFileAsForm : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TLoadFileAsForm(pixlor::MachineState& m, QWidget* parent = nullptr);

    void FormCreate();
    void InterpretSelectionChange();
    void Button1Click();
    void Button2Click();

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QGroupBox* GroupBox1 = nullptr; // "Load options"
    QComboBox* InterpretSelection = nullptr;
    QLabel* Information = nullptr;
    QPushButton* Button1 = nullptr; // "Load"
    QPushButton* Button2 = nullptr; // "Cancel"
};

// The chosen format id: -1 until the window exists, then the id of the selected row.
int GetLoadFileAsFormat();
