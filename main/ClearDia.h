// The dialog "Clear memory" of Edit > Clear: lists the areas the command will erase and lets the
// user choose what to fill them with. Made once at start-up, so its choices last for the run.
#pragma once

#include <cstdint>

#include "main/ClearMemory.h"
#include "ui/ToolWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pixlor {
class UndoBuffer;
}

class TClearDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    // A clear goes on the undo stack as one snapshot.
    TClearDlg(pixlor::MachineState& m, pixlor::UndoBuffer& undo, QWidget* parent = nullptr);

    // Shows the dialog over the areas a clear erases; with Yes clears them with the chosen fill
    // and refreshes the views. True when it cleared.
    bool AskAndClear();

    void rbBackClick(); // any of the four options: Edit1 only with "Clear with value"
    void Button1Click(); // "Yes": refuses a value text that is no value, else closes with Yes
    void Button2Click(); // "No"

    // The chosen option, and with "Clear with value" the value of Edit1's text (valid after Yes).
    pixlor::ClearOption Option() const;
    uint8_t Value() const;

protected:
    void showEvent(QShowEvent* e) override; // FormShow: Button1 has the focus

private:
    // The form's controls, named as the form gives them (the tests find them by these names).
    QLabel* Label1 = nullptr; // the areas that will be cleared
    QGroupBox* GroupBox1 = nullptr; // "Clear settings"
    QRadioButton* rbBack = nullptr; // "Clear to background color and spaces"
    QRadioButton* rbZero = nullptr; // "Clear with zero"
    QRadioButton* rbff = nullptr; // "Clear with $FF"
    QRadioButton* rbval = nullptr; // "Clear with value"
    QLineEdit* Edit1 = nullptr; // the value for "Clear with value"
    QPushButton* Button1 = nullptr; // "Yes"
    QPushButton* Button2 = nullptr; // "No"

    pixlor::UndoBuffer& undo_;
};
