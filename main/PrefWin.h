// The window "Preferences": serial port, editor options, the custom palette and the external
// cruncher. The main window fills it from its options, runs it and reads it back on Ok.
#pragma once

#include <array>
#include <cstdint>

#include <QFrame>

#include "ui/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// A clickable colour panel (the colour as 0x00BBGGRR).
class TColorPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* parent = nullptr);
    uint32_t Color() const { return color_; }
    void SetColor(uint32_t color);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    uint32_t color_ = 0;
};

class TPreferences : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TPreferences(pixlor::MachineState& m, QWidget* parent = nullptr);

    // A click on colour panel n (0-15): the colour dialog, preset with the panel's colour; the
    // panel takes the colour the user confirms. Nothing is stored before the dialog's Ok.
    void CustomPaletteColorClick(int n);
    // Browse for the cruncher program; its full path goes into ExomizerPath.
    void ExomizerBrowseClick();

    // The controls the main window fills from its options and reads back on Ok.
    QComboBox* ComPortSelect = nullptr;
    QComboBox* ComPortSpeedSelect = nullptr;
    QCheckBox* ShowGrid = nullptr;
    QComboBox* GridColor = nullptr;
    QCheckBox* LoadLayoutAtStart = nullptr;
    QCheckBox* ShowActiveChar = nullptr;
    QCheckBox* DontReplaceColors = nullptr;
    std::array<TColorPanel*, 16> CustomPaletteColor{};
    QLineEdit* ExomizerPath = nullptr;
    QCheckBox* RunExomizer = nullptr;

private:
    // The dialog's buttons, named as the form gives them (the tests find them by these names).
    QPushButton* ExomizerBrowse = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
