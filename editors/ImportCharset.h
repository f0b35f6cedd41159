// The dialog "Import charset from windows" (modeless): renders the checked groups of an
// installed font into the character set that was current when it was shown, live on every
// change, each time over the copy saved at showing. OK keeps the glyphs, Cancel puts the copy back.
#pragma once

#include <memory>

#include "editors/FontImport.h"
#include "ui/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class TImportCharsetDlg : public pixlor::ui::TModalDialog {
    Q_OBJECT
public:
    explicit TImportCharsetDlg(pixlor::MachineState& m, QWidget* parent = nullptr);
    ~TImportCharsetDlg() override;

    // The character-set window: shown while the dialog is, and put back as it was when the dialog
    // closes. Set where the windows are put together.
    QWidget* CharacterSetWindow = nullptr;

    // Replaces the rasteriser (tests).
    void SetRasterizer(std::unique_ptr<pixlor::GlyphRasterizer> r);
    const pixlor::FontImport& Import() const { return import_; }

    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override; // closing by the frame only hides

private:
    // Form components, named as the form gives them (the tests find them by these names).
    QComboBox* fontcombo = nullptr;
    QComboBox* sizecombo = nullptr;
    QCheckBox *big = nullptr, *small = nullptr, *numbers = nullptr, *symbols = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel

    void Render();
    void RestoreSetWindow();

    pixlor::FontImport import_;
    std::unique_ptr<pixlor::GlyphRasterizer> rasterizer_;
    bool setWindowWasVisible_ = false;
    bool filling_ = false;
};
