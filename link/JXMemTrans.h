// The window "Memory transfer": copies a range between C64Mem and a real C64 over the serial
// link, in either direction, and logs what it did. The logic is link/MemoryTransfer.h; the
// window waits for its job on the user-interface thread.
#pragma once

#include "ui/ToolWindow.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TJXMemoryTransfer : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TJXMemoryTransfer(pixlor::MachineState& m, QWidget* parent = nullptr);

    // Each change handler acts only while its own edit has the focus.
    void SourceStartAddrChange();
    void SourceEndAddrChange();
    void LengthChange();
    void TargetStartAddrChange();
    void Button1Click(); // "Transfer"
    void Button2Click(); // "Clear log"
    void Button3Click(); // "Close"

    QComboBox* CopyDirection = nullptr;
    QLineEdit* SourceStartAddr = nullptr;
    QLineEdit* SourceEndAddr = nullptr;
    QLineEdit* Length = nullptr;
    QLineEdit* TargetStartAddr = nullptr;
    QLineEdit* TargetEndAddr = nullptr;
    QPlainTextEdit* TransferLog = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void Sync(QLineEdit* edit, int field);
};

extern TJXMemoryTransfer* JXMemoryTransfer;
