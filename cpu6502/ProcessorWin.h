// The window "Pixlor - Processor": the debugger of the 6502 tools, thin over CpuView. It owns
// the program's one long-lived processor. A machine view: a write to memory by another window
// re-lists it. What its own steps write reaches the other views after each step and when a run
// stops, and every RunRefreshTicks timer ticks while a run goes; its own listing is drawn only
// where a step or a stop redraws it.
#pragma once

#include <array>
#include <functional>

#include "cpu6502/CpuView.h"
#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QToolButton;
class TFocusPaintBox;

// A label that shows one character per 11 pixels and reports where it was pressed.
class TFlagLabel : public QWidget {
    Q_OBJECT
public:
    explicit TFlagLabel(QWidget* parent);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    std::function<void(int x)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString text_;
};

class TProcessorWnd : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TProcessorWnd(pixlor::MachineState& m, QWidget* parent = nullptr);

    // The listing and the stack list read memory again; the registers are the processor's own.
    void RefreshView() override;

    pixlor::CpuView& View() { return view_; }
    pixlor::P6502& Cpu() { return view_.Cpu; }
    // PC set from outside (the assembler's Go!, the monitor's G): clears the halt and re-lists.
    void SetPC(uint16_t pc);
    // Go!: PC set, the window shown with the focus on the listing.
    void ShowAt(uint16_t pc);
    // Run after Escape hid the window: the window the user came from (the assembler or the
    // monitor, when shown) takes the focus again. Set where the windows are put together.
    std::function<void()> ReturnFocus;

    // Handlers (names as in the form).
    void FormShow();
    void pbPaint();
    void pbKeyDown(int key);
    void RunTimerTimer();
    // While a run goes, the other views follow its writes at most once in this many ticks of
    // RunTimer (100 ms).
    static constexpr int RunRefreshTicks = 10;
    void SpeedButton1Click() { pbKeyDown('G'); }
    void SpeedButton2Click() { pbKeyDown(0x74); } // F5
    void SpeedButton3Click() { pbKeyDown(0x76); } // F7
    void SpeedButton4Click() { pbKeyDown(0x78); } // F9
    void RegisterChange(int reg);
    void Label6MouseDown(int x);
    void ShowRegisters();
    void ShowStack();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    TFocusPaintBox* pb = nullptr; // the listing of memory ("Memory")
    std::array<QLineEdit*, pixlor::CpuRegisterCount> Edits{}; // epc, ea, ex, ey, esp
    TFlagLabel* Label6 = nullptr; // the flag names "NV-BDIZC"
    TFlagLabel* lf = nullptr; // the flags' values (a click toggles one)
    QListWidget* StackLB = nullptr; // the stack
    QToolButton* SpeedButton1 = nullptr; // "PC": program counter to the current position
    QToolButton* SpeedButton2 = nullptr; // "BRK": toggle breakpoint
    QToolButton* SpeedButton3 = nullptr; // "EXE": execute one instruction
    QToolButton* SpeedButton4 = nullptr; // "RUN": run until a breakpoint
    QTimer* RunTimer = nullptr;

    void DrawListing();
    void SyncRunState();
    void AfterSteps();
    void StopRun();
    void ListStack();
    void ShowWrites();

    pixlor::CpuView view_;
    bool updating_ = false;
    bool inBatch_ = false;
    bool showingWrites_ = false; // the refresh that ShowWrites runs is under way
    int ticksSinceShown_ = 0;    // run-timer ticks since the views last followed the run
    unsigned listedStack_ = ~0u;
};
