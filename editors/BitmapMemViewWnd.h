// The window "Memory bitmap": the whole of memory as a picture, one pixel per byte (8b) or per
// bit (1b), in rows as wide as the view; a click shows the memory position of the pixel.
#pragma once

#include <QImage>

#include "ui/MachineView.h"
#include "ui/ToolWindow.h"

class QComboBox;
class QLabel;
class QStatusBar;
class QToolButton;
class TFocusPaintBox;

class TBitmapMemView : public pixlor::ui::TToolWindow, public pixlor::ui::TMachineView {
    Q_OBJECT
public:
    explicit TBitmapMemView(pixlor::MachineState& m, QWidget* parent = nullptr);

    // Memory changed: the picture is drawn again.
    void RefreshView() override;

    // MemViewBytes (button "8b") or MemViewBits ("1b"); kept while the program runs.
    int MemViewMode = 0;

    // The picture as last drawn: 8-bit palette indexes, as wide as the view.
    const QImage& Bitmap() const { return bitmap_; }

    void pbPaint();
    void pbMouseDown(int x, int y);
    void SpeedButton_8bClick();
    void SpeedButton_1bClick();
    void WidthSelectorChange();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QWidget* Panel1 = nullptr; // the mode buttons and the width box
    QToolButton* SpeedButton_8b = nullptr; // "8b": one pixel per byte
    QToolButton* SpeedButton_1b = nullptr; // "1b": one pixel per bit
    QComboBox* WidthSelector = nullptr;
    TFocusPaintBox* pb = nullptr; // the memory picture
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel = nullptr; // the status bar's one panel

    // The status panel as high as its text needs in the panel's width.
    void FitStatusPanel();

    QImage bitmap_;
};
