// The window "Calc converter (Alpha)": three number fields kept in step and a keypad, thin over
// CalcEngine.
#pragma once

#include <array>

#include "cpu6502/CalcEngine.h"
#include "ui/ToolWindow.h"

class QLineEdit;
class QPushButton;

class TCalcConverter : public pixlor::ui::TToolWindow {
    Q_OBJECT
public:
    explicit TCalcConverter(pixlor::MachineState& m, QWidget* parent = nullptr);

    pixlor::CalcEngine Engine;

    // The keypad's buttons by caption ("7", "And", "M+", "Clear all", ...).
    QPushButton* Button(const QString& caption) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QLineEdit* BinNum = nullptr;
    QLineEdit* DecNum = nullptr;
    QLineEdit* HexNum = nullptr;

    QLineEdit* Edit(int field) const;
    int FieldOf(QObject* o) const;
    // Shows the engine's fields, gives the focus where the engine says and beeps if asked.
    void Sync();
    void Edited(int field);

    bool updating_ = false;
    bool shownOnce_ = false;
    std::vector<QPushButton*> buttons_;
};
