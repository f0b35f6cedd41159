// The dialog "Color editor": four rows ("Background color", "Color 1" to "Color 3"), each a list
// of the 16 colour names with a sample of the chosen colour. The opener decides which rows are in
// use and what they mean: before the dialog shows, each row's Tag is the colour to preselect, or
// negative for a row not in use (its list is disabled, its sample grey).
#pragma once

#include <array>

#include "ui/ToolWindow.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QPushButton;

class TColorEditorWin : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TColorEditorWin(pixlor::MachineState& m, QWidget* parent = nullptr);

    // Runs the dialog modally on four rows' tags; true on Ok, with each row's chosen colour in
    // `chosen` (-1 for a row not in use).
    bool Edit(const std::array<int, 4>& tags, std::array<int, 4>& chosen);

    // The rows' tags, set by the opener before the dialog shows.
    std::array<int, 4> Tags{-1, -1, -1, -1};
    // After Ok: the row's colour 0-15, or -1 for a row not in use.
    int ChosenColor(int row) const;

    // Every row from its tag: enabled and preselected, or disabled with a grey sample.
    void FormShow();
    // The row's sample shows the list's colour.
    void ColorSelectChange(int row);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names): row
    // N's group, sample and list are GroupBoxN, ColorSampleN and ColorSelectN.
    std::array<QGroupBox*, 4> GroupBox{};
    std::array<QFrame*, 4> ColorSample{};
    std::array<QComboBox*, 4> ColorSelect{};
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Cancel"

    void SetSample(int row, const QColor& colour);
};
