// The window "Import picture": turns a BMP or JPEG file into a C64 bitmap picture in memory,
// with a choice of colour depth, dither, resolution, palette and background, and a preview of
// the original and the reduced picture side by side.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "ui/ToolWindow.h"
#include "machine/FrameBuffer.h"
#include "pictures/PcPicture.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTimer;
class TFocusPaintBox;

namespace pixlor {
class ColorReducer;
}

class TImportPicDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TImportPicDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
    ~TImportPicDlg() override;

    // Set by the caller before the dialog is shown.
    QString PictureFileName;
    // The palette chooser the dialog starts from when shown and installs its choice through
    // when hidden: the index of the checked palette (-1: none), and choosing one. Empty: none.
    std::function<int()> CheckedPalette;
    std::function<void(int index)> ChoosePalette;

    // Decodes PictureFileName and keeps the picture for the dialog's next showing; the dialog
    // stretches it again whenever the resolution changes. Fails for a missing file, an
    // extension other than BMP or JPEG, or a picture that cannot be decoded.
    pixlor::PictureError ReadPicture();
    bool HasPicture() const { return !picture_.Empty(); }
    const pixlor::PcPicture& Picture() const { return picture_; }

    // Handlers.
    void FormShow();
    void FormHide();
    void pb2Paint(TFocusPaintBox* sender);
    void pbPaint(TFocusPaintBox* sender);
    void NoneClick();
    void HiresClick();
    void PaletteSelectChange();
    void Timer1Timer();
    void Button2Click();

    // Working operations.
    void LoadPicture();
    void Preview();
    // Store the reduction into memory (depth 0 mono, 1 grey, 2 colour).
    void StoreMulticolor(const pixlor::ColorReducer& reducer, int depth);
    void StoreHires(const pixlor::ColorReducer& reducer, int depth);

    // The scaled original and the reduced picture; they exist only while the dialog is shown.
    std::unique_ptr<pixlor::FrameImage> ImportSourceBitmap;
    std::unique_ptr<pixlor::FrameImage> ImportResultBitmap;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QGroupBox* GroupBox1 = nullptr; // "Original picture"
    QFrame* Panel1 = nullptr; // frames pb2
    TFocusPaintBox* pb2 = nullptr; // the original picture
    QGroupBox* GroupBox2 = nullptr; // "Processed 64-image"
    QFrame* Panel2 = nullptr; // frames pb
    TFocusPaintBox* pb = nullptr; // the converted picture
    QGroupBox* GroupBox3 = nullptr; // "Resize"
    QCheckBox* CheckBox1 = nullptr; // "Keep aspect ratio"
    QCheckBox* CheckBox2 = nullptr; // "Zoom to fit"
    QGroupBox* GroupBox4 = nullptr; // "Dither method"
    QRadioButton* None = nullptr;
    QRadioButton* Floyd = nullptr;
    QRadioButton* Jarvis = nullptr;
    QRadioButton* Stucki = nullptr;
    QGroupBox* Colors = nullptr;
    QRadioButton* Mono = nullptr;
    QRadioButton* Gray = nullptr;
    QRadioButton* Color = nullptr;
    QGroupBox* Resolution = nullptr;
    QRadioButton* Hires = nullptr;
    QRadioButton* Lowres = nullptr;
    QGroupBox* GroupBox5 = nullptr; // "Palette"
    QComboBox* PaletteSelect = nullptr;
    QGroupBox* GroupBox6 = nullptr; // "Background color"
    QComboBox* bgcolcb = nullptr; // the background colour
    QFrame* ColorSample = nullptr;
    QPushButton* Button1 = nullptr; // "Cancel"
    QPushButton* Button2 = nullptr; // "OK"
    QTimer* Timer1 = nullptr; // 200 ms after showing: the first preview

    void BuildForm();
    int DitherMethod() const;
    int ColorDepth() const;
    // Runs the reduction the controls ask for from the source into the result bitmap.
    void Reduce(pixlor::ColorReducer& reducer);

    pixlor::PcPicture picture_;
};
