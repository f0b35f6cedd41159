// The window "Quick and dirty - Assembler": a source memo, the messages of the last compile and
// the buttons that compile the source into memory and hand its start to the CPU window. The
// assembler itself is TwoPassAssembler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/ToolWindow.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;

namespace pixlor {
class UndoBuffer;
}

class TAssemblerWnd : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    // A compile into memory goes on `undo`.
    TAssemblerWnd(pixlor::MachineState& m, pixlor::UndoBuffer& undo, QWidget* parent = nullptr);

    // Handlers (names as in the form).
    void Button1Click(); // Load
    void Button2Click(); // Save
    void Button3Click(); // Compile!
    void Button4Click(); // New
    void Button5Click(); // Go!
    void ComboBox1Change();
    void Timer1Timer();
    void messboxClick(int row);

    // Go!: shows the CPU window at the code's start. Set where the windows are put together.
    std::function<void(uint16_t address)> ShowCpuAt;

    // Address of the first instruction of the last successful compile, -1 when none.
    int CodeStart = -1;
    // Per message: the 1-based source line it is about, or -1.
    std::vector<int> MessageLines;
    // A memo of this many bytes of UTF-8 or more is not compiled; the assembler's own limit
    // (AsmTextLimit) holds above it.
    size_t SourceLimit = SIZE_MAX;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QPushButton* Button4 = nullptr; // "New"
    QPushButton* Button1 = nullptr; // "Load"
    QPushButton* Button2 = nullptr; // "Save"
    QComboBox* ComboBox1 = nullptr; // the source's font size
    QPlainTextEdit* Memo1 = nullptr; // the source text
    QListWidget* messbox = nullptr; // the assembler's messages
    QPushButton* Button5 = nullptr; // "Go!"
    QPushButton* Button3 = nullptr; // "Compile!"
    QStatusBar* StatusBar1 = nullptr; // the cursor's row and column
    QTimer* Timer1 = nullptr; // 200 ms: shows the cursor's row and column

    void SetMessageColour(int red, int green, int blue);

    pixlor::UndoBuffer& undo_;
};
