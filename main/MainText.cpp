// The main window's text tool and keys: the paint box's key events through the virtual-key
// layer into the text-tool logic, and the Bank > "Select charbank" items.
#include "main/main.h"
#include "machine/PaintBox.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "machine/FocusPaintBox.h"
#include "machine/KeyTranslate.h"

using namespace pixlor;

void TMainWnd::InstallTextCommands()
{
    TextToolHooks& h = TextLogic.Hooks;
    // Every change of memory or registers reaches all views, the register view among them.
    h.RepaintView = [] { ui::RefreshMachineViews(); };
    h.RefreshAll = [this] { RefreshAll(); };
    h.RepaintColorPicker = [this] { palcb->update(); };
    h.FocusView = [this] { pb->setFocus(); };
    h.SetPanCursor = [this](bool sizeAll) {
        if (sizeAll)
            pb->setCursor(Qt::SizeAllCursor);
        else
            pb->unsetCursor();
    };
    h.SetInsertLabel = [this](const char* text) { InsertText->setText(QString::fromLatin1(text)); };
    h.StopTransferTimer = [this] { TransferTimer->stop(); };
    h.RestartTransferTimer = [this] {
        if (ActivateInteractive->isChecked())
            TransferTimer->start();
    };
    h.SetZoom = [this](int zoom) { SetZoom(zoom); };
    h.CurrentBrush = [this] {
        const QToolButton* brushes[] = {brush1, brush2, brush3, Brush4};
        for (int i = 0; i < 4; ++i)
            if (brushes[i]->isChecked())
                return i + 1;
        return 1;
    };
    h.SelectBrush = [this](int brush) {
        QToolButton* brushes[] = {brush1, brush2, brush3, Brush4};
        if (brush >= 1 && brush <= 4)
            brushes[brush - 1]->setChecked(true);
    };
    h.PutToolDown = [this](int tool) { PutToolDown(tool); };
    h.Charbank2Checked = [this] { return Charbank2->isChecked(); };
    h.CheckCharbank = [this](int bank) {
        Charbank1->setChecked(bank == 1);
        Charbank2->setChecked(bank == 2);
    };
    h.SaveDrawUndo = [this] { SaveDrawUndo(); };
    h.PushUndo = [this](int kind, const char* description) { TheUndoBuffer.Push(m, kind, description); };
    h.LastMousePixel = [this] { return std::pair<int, int>(Tools.LastMousePx, Tools.LastMousePy); };
    h.SetStatusText = [this](int panel, const char* text) { SetStatusText(panel, QString::fromLatin1(text)); };
    h.UpdateStatusBar = [this](int x, int y) { UpdateStatusBar(x, y); };
    h.ColorPanelIndex = [this](int panel) { return ColorPanelTag(panel); };
    h.SetColorPanelIndex = [this](int panel, int index) { SetColorPanelTag(panel, index); };
    h.ToggleGrid = [this] { Viewgrid1Click(); };
    // The colour editor (EditColors) comes with its own window; until then F9 does nothing.

    pb->OnKeyDown = ui::OnVirtualKeyDown([this](int key, ShiftState shift) { pbKeyDown(key, shift); });
    pb->OnKeyUp = ui::OnVirtualKeyUp([this](int key, ShiftState shift) { pbKeyUp(key, shift); });

    Charbank1->setEnabled(true);
    Charbank2->setEnabled(true);
    connect(Charbank1, &QAction::triggered, this, [this] { Charbank1Click(); });
    connect(Charbank2, &QAction::triggered, this, [this] { Charbank2Click(); });
}

void TMainWnd::pbKeyDown(int key, ShiftState shift) { TextLogic.KeyDown(key, shift); }
void TMainWnd::pbKeyUp(int key, ShiftState shift) { TextLogic.KeyUp(key, shift); }
void TMainWnd::TextToolKey(int key, ShiftState shift) { TextLogic.TextToolKey(key, shift); }

void TMainWnd::TextToolMouseDown(int column, int row, Qt::MouseButton button)
{
    TextLogic.TextToolMouseDown(column, row, button == Qt::MiddleButton);
}

void TMainWnd::PutCharText(uint8_t code) { TextLogic.PutCharText(code); }
void TMainWnd::PutCharBitmap(uint8_t code) { TextLogic.PutCharBitmap(code); }
void TMainWnd::DeleteChar() { TextLogic.DeleteChar(); }
void TMainWnd::DeleteCharText() { TextLogic.DeleteCharText(); }
void TMainWnd::InsertCharText() { TextLogic.InsertCharText(); }
void TMainWnd::TypeChar(uint8_t code) { TextLogic.TypeChar(code); }
void TMainWnd::CopyCell() { TextLogic.CopyCell(); }
void TMainWnd::PasteCell() { TextLogic.PasteCell(); }
void TMainWnd::Charbank1Click() { TextLogic.SelectCharbank(1); }
void TMainWnd::Charbank2Click() { TextLogic.SelectCharbank(2); }
