// The window "Memory transfer": copies a range between C64Mem and a real C64 over the serial
// link, in either direction, and logs what it did. The logic is link/MemoryTransfer.h; the
// link's worker runs the job while the window goes on, shows the progress and offers Cancel
// on the Transfer button.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ToolWindow.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace pixlor {
class LinkSession;
class MemoryTransferRun;
}

class TJXMemoryTransfer : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    TJXMemoryTransfer(pixlor::MachineState& m, pixlor::LinkSession& links, QWidget* parent = nullptr);
    ~TJXMemoryTransfer() override;

    // Each change handler acts only while its own edit has the focus.
    void SourceStartAddrChange();
    void SourceEndAddrChange();
    void LengthChange();
    void TargetStartAddrChange();
    void Button1Click(); // "Transfer", and "Cancel" while a transfer runs
    void Button2Click(); // "Clear log"
    void Button3Click(); // "Close"

    // The deadline of a transfer of so many bytes, in ms (from the port's speed); tests set
    // their own.
    std::function<int64_t(uint32_t length)> DeadlineMs;
    // The clock the deadline counts on, in ms (a steady clock); tests set their own.
    std::function<int64_t()> ClockMs;
    bool Transferring() const;

private:
    // The widgets, each with its name as object name (tests find them so).
    QComboBox* CopyDirection = nullptr;
    QLineEdit* SourceStartAddr = nullptr;
    QLineEdit* SourceEndAddr = nullptr;
    QLineEdit* Length = nullptr;
    QLineEdit* TargetStartAddr = nullptr;
    QLineEdit* TargetEndAddr = nullptr;
    QPlainTextEdit* TransferLog = nullptr;
    QPushButton* Button1 = nullptr; // "Transfer" ("Cancel" while one runs)
    QPushButton* Button2 = nullptr; // "Clear log"
    QPushButton* Button3 = nullptr; // "Close"
    QProgressBar* TransferProgress = nullptr; // shown while a transfer runs
    QTimer* PollTimer = nullptr;              // looks at the running transfer

    pixlor::LinkSession& links_;
    void Sync(QLineEdit* edit, int field);
    void StartTransfer();
    void PollTransfer();
    void AppendLog(const std::vector<std::string>& lines);

    std::unique_ptr<pixlor::MemoryTransferRun> run_;
};
