// The main window's text tool and keys: the paint box's key events through the virtual-key
// layer into the text-tool logic, and the Bank > "Select charbank" items.
#include "main/main.h"
#include "ui/PaintBox.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "ui/FocusPaintBox.h"
#include "ui/KeyTranslate.h"

using namespace pixlor;

void TMainWnd::InstallTextCommands()
{
    // The text tool's host is made with the drawing commands (main/MainDraw.cpp).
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
