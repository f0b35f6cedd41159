// The main window's drawing commands: the tool and brush buttons, the mouse on the view, the
// undo snapshots of the main view and Edit > Undo.
#include <QAction>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include "ui/FocusPaintBox.h"
#include "machine/Undobuffer.h"
#include "main/main.h"
#include "ui/MachineView.h"
#include "ui/PaintBox.h"

using namespace pixlor;

namespace {

// The main window that the undo stack's menu item belongs to.
TMainWnd* UndoMenuOwner = nullptr;

MouseButton ToButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    default: return MouseButton::Other;
    }
}

} // namespace

// What the drawing tools and the text tool ask of the main window; the calls both ask for are
// answered alike.
class TMainWnd::MainWindowViewHost final : public DrawToolHost, public TextToolHost {
public:
    explicit MainWindowViewHost(TMainWnd& w) : w_(w) {}

    void SaveDrawUndo() override { w_.SaveDrawUndo(); }
    void RepaintDirtyCells() override { w_.RepaintDirtyCells(); }
    void RepaintCell(int column, int row) override { w_.RepaintCell(column, row); }
    void ActiveCellMoved() override { w_.Timer1Timer(); }
    void UpdateStatusBar(int px, int py) override { w_.QueueStatusBar(px, py); }
    void ColourPicked() override { w_.palcb->update(); }
    void TextToolMouseDown(int column, int row, MouseButton button) override
    {
        w_.TextToolMouseDown(column, row, button == MouseButton::Middle ? Qt::MiddleButton : Qt::LeftButton);
    }
    void Panned(int dx, int dy) override
    {
        w_.ViewPanned(dx, dy);
        w_.m.UpdatingControls = 1;
        w_.ScrollBarX->setValue(w_.ScrollBarX->value() - dx);
        w_.ScrollBarY->setValue(w_.ScrollBarY->value() - dy);
        w_.m.UpdatingControls = 0;
    }
    void StrokeEnded() override
    {
        ui::RefreshMachineViews();
        w_.EditEnded();
    }

    // The text tool. Every change of memory or registers reaches all views, the register view
    // among them.
    void RefreshMachineViews() override { ui::RefreshMachineViews(); }
    void FocusView() override { w_.pb->setFocus(); }
    void SetPanCursor(bool sizeAll) override
    {
        if (sizeAll)
            w_.pb->setCursor(Qt::SizeAllCursor);
        else
            w_.pb->unsetCursor();
    }
    void SetStatusText(int panel, const char* text) override { w_.SetStatusText(panel, QString::fromLatin1(text)); }
    void SetInsertLabel(const char* text) override { w_.InsertText->setText(QString::fromLatin1(text)); }
    int ColorPanelIndex(int panel) const override { return w_.ColorPanelTag(panel); }
    void SetColorPanelIndex(int panel, int index) override { w_.SetColorPanelTag(panel, index); }
    bool EditColors(const std::array<int, 4>& indexes, std::array<int, 4>& chosen) override
    {
        return w_.EditColors && w_.EditColors(indexes, chosen);
    }
    void PushUndo(int kind, const char* description) override { w_.Undo.Push(w_.m, kind, description); }
    void KeyEnded() override { w_.EditEnded(); }
    void SetZoom(int zoom) override { w_.SetZoom(zoom); }
    void ToggleGrid() override { w_.Viewgrid1Click(); }
    void ShowBrush(int brush) override
    {
        QToolButton* brushes[] = {w_.brush1, w_.brush2, w_.brush3, w_.Brush4};
        if (brush >= 1 && brush <= 4)
            brushes[brush - 1]->setChecked(true); // the button's toggle sets Tools.Brush
    }
    void PutToolDown(int tool) override { w_.PutToolDown(tool); }
    void CheckCharbank(int bank) override
    {
        w_.Charbank1->setChecked(bank == 1);
        w_.Charbank2->setChecked(bank == 2);
    }

private:
    TMainWnd& w_;
};

void TMainWnd::InstallDrawCommands()
{
    // The drawing tools own the window's one host; the text tool asks the same one.
    auto host = std::make_unique<MainWindowViewHost>(*this);
    TextLogic.Host = host.get();
    Tools.SetHost(std::move(host));
    Tools.Options.NoFreeColours = [this] { ShowNoFreeColours(); };
    // DontReplaceColors follows the editor setting at each press.

    pb->OnMouseDown = [this](TFocusPaintBox* s, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        pbMouseDown(s, b, k, x, y);
    };
    pb->OnMouseMove = [this](TFocusPaintBox* s, Qt::MouseButtons, Qt::KeyboardModifiers k, int x, int y) {
        pbMouseMove(s, k, x, y);
    };
    pb->OnMouseUp = [this](TFocusPaintBox* s, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
        pbMouseUp(s, b, k, x, y);
    };

    // The tool buttons form one group that may be all up: a button going down releases the
    // others, and clicking the down button releases it.
    QList<QToolButton*> toolButtons;
    for (QToolButton* b : Panel2->findChildren<QToolButton*>())
        if (b->property("tag").isValid())
            toolButtons.push_back(b);
    for (QToolButton* b : toolButtons) {
        connect(b, &QToolButton::toggled, this, [b, toolButtons](bool down) {
            if (!down)
                return;
            for (QToolButton* other : toolButtons)
                if (other != b)
                    other->setChecked(false);
        });
        connect(b, &QToolButton::clicked, this, [this, b] { TextToolClick(b); });
    }

    QToolButton* const brushes[4] = {brush1, brush2, brush3, Brush4};
    for (int i = 0; i < 4; ++i) {
        connect(brushes[i], &QToolButton::toggled, this, [this, i](bool down) {
            if (down)
                Tools.Brush = i;
        });
        if (brushes[i]->isChecked())
            Tools.Brush = i;
    }

    connect(UndoMenu, &QAction::triggered, this, [this] { UndoMenuClick(); });
    UndoMenuOwner = this;
    Undo.OnChange = [this] { UpdateUndoMenu(); };
    connect(this, &QObject::destroyed, [self = this, &undo = Undo] {
        if (UndoMenuOwner == self) {
            UndoMenuOwner = nullptr;
            undo.OnChange = nullptr;
        }
    });
    UpdateUndoMenu();
}

void TMainWnd::pbMouseDown(TFocusPaintBox*, Qt::MouseButton button, Qt::KeyboardModifiers, int X, int Y)
{
    Tools.Options.DontReplaceColors = Options.DontReplaceColors; // the editor setting in force now
    Tools.MouseDown(ToButton(button), X, Y);
}

void TMainWnd::pbMouseMove(TFocusPaintBox*, Qt::KeyboardModifiers, int X, int Y) { Tools.MouseMove(X, Y); }

void TMainWnd::pbMouseUp(TFocusPaintBox*, Qt::MouseButton button, Qt::KeyboardModifiers, int X, int Y)
{
    Tools.MouseUp(ToButton(button), X, Y);
}

void TMainWnd::TextToolClick(QToolButton* button)
{
    m.CurrentTool = button->isChecked() ? button->property("tag").toInt() : 0;
    if (m.CurrentTool == 1)
        TextLogic.CursorMoved = 1; // the first key typed takes a snapshot
    pb->setFocus();
    pb->Invalidate();
}

void TMainWnd::SaveDrawUndo()
{
    // The text tool clears its cursor-moved flag itself before it asks for the snapshot.
    const DrawUndo u = DrawUndoFor(m, m.CurrentTool);
    if (u.Kind)
        Undo.Push(m, u.Kind, u.Description);
}

void TMainWnd::UpdateUndoMenu()
{
    const std::string top = Undo.TopDescription();
    if (top.empty()) {
        UndoMenu->setEnabled(false);
        return;
    }
    UndoMenu->setEnabled(true);
    UndoMenu->setText("Undo " + QString::fromStdString(top));
}

void TMainWnd::UndoMenuClick()
{
    Undo.Undo(m);
    ui::RefreshMachineViews();
}
