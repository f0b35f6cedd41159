/*
 * Wires a QLineEdit to a SpinEditLogic, which holds the value, limits and key rules, and to a
 * docked TZRSpinButton. Qt events become calls on the logic: UserEdited, KeyDown, KeyPress, Wheel
 * and Exit. The logic answers through hooks: ShowText writes text back through Sync, ArrowsEnabled
 * sets the button's arrows, and the remaining hooks forward to the edit's callbacks. The syncing_
 * flag stops text written by Sync from returning to the logic as a user edit.
 */
#include "controls/ZRSpinEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <QWheelEvent>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"
#include "ui/KeyTranslate.h"

using namespace pixlor::kit;

TZRSpinEdit::TZRSpinEdit(QWidget* owner) : QLineEdit(owner)
{
    buttonWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    button_ = new TZRSpinButton(this);
    button_->OnUpClick = [this](QObject*, double d) { m_.SpinUpClick(d); };
    button_->OnDownClick = [this](QObject*, double d) { m_.SpinDownClick(d); };
    button_->OnSpinDrag = [this](QObject*, double d) { m_.SpinDrag(d); };
    // The logic starts the spin and fills the initial distance first, so the edit's own
    // OnSpinStart handler runs after the logic has started.
    button_->OnSpinStart = [this](QObject*, double& d) {
        m_.SpinStart(d);
        if (OnSpinStart)
            OnSpinStart(this);
    };
    button_->OnEnter = [this](TZRSpinButton*) {
        if (OnSpinButtonEnter)
            OnSpinButtonEnter(this);
    };
    button_->OnExit = [this](TZRSpinButton*) {
        if (OnSpinButtonExit)
            OnSpinButtonExit(this);
    };
    button_->SetIncrement(1.0);
    // The right margin equals the 16-pixel width PlaceButton gives the button.
    setTextMargins(0, 0, 16, 0); // the text never runs under the docked button
    setFocusPolicy(Qt::StrongFocus);

    // HasParent is refreshed again on text change, show, key press and focus out, because the edit
    // can be reparented after construction.
    m_.HasParent = owner != nullptr;
    // ShowText is the logic's only way to change the visible text; it goes through Sync so that
    // the change is not fed back.
    m_.hooks.ShowText = [this](const std::u16string& t, int caret) { Sync(t, caret); };
    m_.hooks.OnChange = [this] {
        if (OnChange)
            OnChange(this);
    };
    m_.hooks.OnUpClick = [this] {
        if (OnUpClick)
            OnUpClick(this);
    };
    m_.hooks.OnDownClick = [this] {
        if (OnDownClick)
            OnDownClick(this);
    };
    m_.hooks.Beep = [] { pixlor::kit::Beep(); };
    m_.hooks.ArrowsEnabled = [this](bool up, bool down) {
        button_->SetUpArrowEnabled(up);
        button_->SetDownArrowEnabled(down);
    };
    // Focus is taken only when the edit accepts focus, is enabled and lacks it; the text is
    // selected in every case.
    m_.hooks.TakeFocusAndSelectAll = [this] {
        if (focusPolicy() != Qt::NoFocus && isEnabled() && !hasFocus())
            setFocus(Qt::OtherFocusReason);
        selectAll();
    };
    // Typing, pasting and undo reach the logic together with the caret; changes made by Sync are
    // skipped.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (syncing_)
            return;
        m_.HasParent = parentWidget() != nullptr;
        m_.UserEdited(t.toStdU16String(), cursorPosition());
    });
    PlaceButton();
    // Created runs last, after every hook is set, so whatever it shows or enables reaches the
    // widgets.
    m_.Created();
}

TZRSpinEdit::~TZRSpinEdit()
{
    delete button_; // first: nothing of the button reaches a half-destroyed edit
    button_ = nullptr;
    disconnect(this, &QLineEdit::textChanged, this, nullptr);
    // With the signal disconnected and the hooks emptied, neither a later text change nor the
    // logic can call back into the edit while it is being destroyed.
    m_.hooks = {};
}

void TZRSpinEdit::Sync(const std::u16string& t, int caret)
{
    syncing_ = true;
    const QString s = QString::fromStdU16String(t);
    // Equal text is not rewritten, so an existing selection survives; only a bare caret is moved.
    if (text() != s) {
        setText(s);
        setCursorPosition(caret);
    } else if (!hasSelectedText()) {
        setCursorPosition(caret); // a selection made on purpose (a spin click selects all) stays
    }
    syncing_ = false;
}

void TZRSpinEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    PlaceButton();
}

// The button stands inside the edit's frame, so the frame shows all round and the arrows never
// reach past the edit, whatever the style draws the frame with.
void TZRSpinEdit::PlaceButton()
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const int fw = hasFrame() ? std::max(0, opt.lineWidth) : 0;
    // Example: for a 100×22 edit with a frame of line width 1, the button is placed at x 83, y 1
    // and sized 16×20.
    button_->setGeometry(width() - fw - 16, fw, 16, std::max(0, height() - 2 * fw));
}

void TZRSpinEdit::showEvent(QShowEvent* e)
{
    QLineEdit::showEvent(e);
    PlaceButton();
    m_.HasParent = parentWidget() != nullptr;
}

void TZRSpinEdit::SetAllowEdit(bool v)
{
    m_.SetAllowEdit(v);
    // The line edit's read-only state is whatever the logic derives from both AllowEdit and
    // ReadOnly, so each setter reapplies it.
    setReadOnly(m_.EditReadOnly());
}

void TZRSpinEdit::SetReadOnly(bool v)
{
    m_.SetReadOnly(v);
    setReadOnly(m_.EditReadOnly());
}

void TZRSpinEdit::SetIncrement(int v)
{
    // The increment is kept in both places: the logic uses it for keys and the button uses it as
    // its click distance.
    m_.Increment = v;
    button_->SetIncrement(double(v));
}

void TZRSpinEdit::keyPressEvent(QKeyEvent* e)
{
    m_.HasParent = parentWidget() != nullptr;
    // Keys as virtual-key codes with a shift state, through the one translation layer.
    const std::optional<pixlor::ui::KeyStroke> stroke = pixlor::ui::TranslateKeyPress(*e);
    const int vkey = stroke ? stroke->Key : 0;
    const pixlor::ShiftState shift = stroke ? stroke->Shift : pixlor::ShiftState(0);
    if (OnCNKeyDown) {
        int key = vkey;
        OnCNKeyDown(this, key, shift);
    }
    // Only Up, Down, Page Up and Page Down map to spin keys; every other key still reaches KeyDown
    // as Other.
    SpinKey k = SpinKey::Other;
    switch (vkey) {
    case pixlor::vk::Up: k = SpinKey::Up; break;
    case pixlor::vk::Down: k = SpinKey::Down; break;
    case pixlor::vk::Prior: k = SpinKey::PageUp; break;
    case pixlor::vk::Next: k = SpinKey::PageDown; break;
    default: break;
    }
    // The flag is set by any of Shift, Alt or Ctrl, or by any mouse button being held.
    const bool mods = (shift & (pixlor::ssShift | pixlor::ssAlt | pixlor::ssCtrl)) != 0 ||
                      QApplication::mouseButtons() != Qt::NoButton;
    // A key the logic consumes never reaches QLineEdit.
    if (m_.KeyDown(k, mods))
        return;
    const QString t = e->text();
    // Only a single printable character (code 32 or above, but not DEL) is checked by the logic,
    // at the selection start or the caret. A refused character is dropped, while control keys such
    // as Backspace go to QLineEdit unchecked.
    if (t.size() == 1 && t.at(0).unicode() >= 32 && t.at(0).unicode() != 0x7F) {
        m_.SelStart = hasSelectedText() ? selectionStart() : cursorPosition();
        if (!m_.KeyPress(t.at(0).unicode()))
            return;
    }
    QLineEdit::keyPressEvent(e);
}

void TZRSpinEdit::wheelEvent(QWheelEvent* e)
{
    m_.Wheel(e->angleDelta().y(), QApplication::wheelScrollLines());
    // The wheel event is always accepted, so it never scrolls a parent.
    e->accept();
}

void TZRSpinEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason)
        return; // a context menu: the field is not left
    m_.HasParent = parentWidget() != nullptr;
    m_.Exit();
}

void TZRSpinEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::MiddleButton && focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
}

void TZRSpinEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // Any drag of the spin button is stopped before the menu's loop takes the mouse.
    button_->StopDragging();
    QMenu* menu = createStandardContextMenu();
    RunPopupMenu(menu, e->globalPos());
    delete menu;
}

void TZRSpinEdit::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        update();
        // The button follows the edit's enabled state; a style change re-places it because the
        // frame width may change.
        button_->setEnabled(isEnabled());
    }
    if (e->type() == QEvent::StyleChange)
        PlaceButton();
}

// Adds the class to the kit's registry, with a factory that creates an edit on the given parent.
void Tzrspinedit::Register()
{
    RegisterComponents("Brumvik", {{}, "TZRSpinEdit", "controls/ZRSpinEdit.h",
                                   [](QWidget* parent) { return new TZRSpinEdit(parent); }});
}
