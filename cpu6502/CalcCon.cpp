/*
 * Builds the calculator-converter window as a thin layer over Engine, which holds the three field
 * texts and all the arithmetic. Keypad clicks and operator keys call Engine. Sync then copies the
 * engine's fields into the line edits, moves focus to Engine.Focus and plays any pending beep.
 * Typing into a field goes through Edited instead. Edited has the engine filter the text and
 * update the other fields, then rewrites the edits and keeps the caret in place. While updating_
 * is set, Sync or Edited is writing the edits, and Edited returns at once.
 */
#include "cpu6502/CalcCon.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace pixlor;

TCalcConverter::TCalcConverter(MachineState& m, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::CalcConverter, parent, true)
{
    setObjectName("CalcConverter");
    setFixedSize(352, 387);

    auto* fields = new QGroupBox(this);
    auto* fieldGrid = new QGridLayout(fields);
    const char* labels[] = {"Bin:", "Dec:", "Hex:"};
    const char* names[] = {"BinNum", "DecNum", "HexNum"};
    // Labels, object names and grid rows are indexed by f - 1, so the field constants must run
    // consecutively from 1.
    for (int f = CalcBin; f <= CalcHex; ++f) {
        auto* edit = new QLineEdit(fields);
        edit->setObjectName(names[f - 1]);
        edit->installEventFilter(this);
        // textEdited fires for user edits only, not for setText, so typing reaches Edited.
        connect(edit, &QLineEdit::textEdited, this, [this, f] { Edited(f); });
        fieldGrid->addWidget(new QLabel(labels[f - 1], fields), f - 1, 0);
        fieldGrid->addWidget(edit, f - 1, 1);
        (f == CalcBin ? BinNum : f == CalcDec ? DecNum : HexNum) = edit;
    }
    BinNum->setAlignment(Qt::AlignRight);

    auto* keypad = new QGroupBox(this);
    auto* grid = new QGridLayout(keypad);
    grid->setSpacing(4);
    auto add = [&](const QString& caption, int row, int col, int span, std::function<void()> click, bool tabStop) {
        auto* b = new QPushButton(caption, keypad);
        // Only the top-row buttons take focus. Keypad buttons do not, so clicking them leaves the
        // caret in a number field.
        b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumWidth(10);
        grid->addWidget(b, row, col, 1, span);
        if (click)
            connect(b, &QPushButton::clicked, this, [this, click] {
                click();
                Sync();
            });
        buttons_.push_back(b);
    };
    // The lambdas hold a reference to Engine, a member of this window, so they are valid for the
    // window's lifetime.
    CalcEngine& e = Engine;
    add(
        "Backspace", 0, 1, 2, [&e] { e.Backspace(); }, true);
    add(
        "Clear all", 0, 3, 2, [&e] { e.ClearAll(); }, true);
    add(
        "Clear", 0, 5, 2, [&e] { e.Clear(); }, true);
    auto digit = [&e](char16_t c) { return [&e, c] { e.AddDigit(c); }; };
    auto op = [&e](uint8_t o) { return [&e, o] { e.Operator(o); }; };
    const struct {
        const char* caption;
        std::function<void()> click;
    } rows[5][7] = {
        {{"MC", [&e] { e.MemClear(); }},
         {"7", digit(u'7')},
         {"8", digit(u'8')},
         {"9", digit(u'9')},
         {"/", op(OpDiv)},
         {"Or", op(OpOr)},
         {"And", op(OpAnd)}},
        {{"MR", [&e] { e.MemRecall(); }},
         {"4", digit(u'4')},
         {"5", digit(u'5')},
         {"6", digit(u'6')},
         {"*", op(OpMul)},
         {"Rsh", op(OpRsh)},
         {"Xor", op(OpXor)}},
        {{"MS", [&e] { e.MemSave(); }},
         {"1", digit(u'1')},
         {"2", digit(u'2')},
         {"3", digit(u'3')},
         {"-", op(OpSub)},
         {"Lsh", op(OpLsh)},
         {"Not", op(OpNot)}},
        {{"M+", [&e] { e.MemPlus(); }},
         {"0", digit(u'0')},
         {"+/-", [&e] { e.PlusMinus(); }},
         {" ", nullptr},
         {"+", op(OpAdd)},
         {"=", [&e] { e.Equals(); }},
         {" ", nullptr}},
        {{"M-", [&e] { e.MemMinus(); }},
         {"A", digit(u'A')},
         {"B", digit(u'B')},
         {"C", digit(u'C')},
         {"D", digit(u'D')},
         {"E", digit(u'E')},
         {"F", digit(u'F')}},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            add(rows[r][c].caption, r + 1, c, 1, rows[r][c].click, false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addWidget(keypad, 1);
}

QPushButton* TCalcConverter::Button(const QString& caption) const
{
    // The first button with the caption wins. With the two blank captions, only the first blank
    // one can be found.
    for (QPushButton* b : buttons_)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QLineEdit* TCalcConverter::Edit(int field) const
{
    // Any value other than CalcBin or CalcHex maps to the decimal field.
    return field == CalcBin ? BinNum : field == CalcHex ? HexNum : DecNum;
}

int TCalcConverter::FieldOf(QObject* o) const
{
    // 0 means the object is not one of the three fields, and eventFilter then skips the field
    // handling.
    return o == BinNum ? CalcBin : o == DecNum ? CalcDec : o == HexNum ? CalcHex : 0;
}

void TCalcConverter::Sync()
{
    updating_ = true;
    for (int f = CalcBin; f <= CalcHex; ++f) {
        const QString text = QString::fromStdU16String(Engine.Field(f));
        // setText runs only on a change, so an edit that is already right keeps its caret.
        if (Edit(f)->text() != text)
            Edit(f)->setText(text);
    }
    updating_ = false;
    QLineEdit* focus = Edit(Engine.Focus);
    focus->setFocus();
    focus->deselect();
    // The caret goes to the end of the text, ready for the next digit.
    focus->setCursorPosition(int(focus->text().size()));
    if (Engine.Beep) {
        // The flag is cleared before beeping, so each request sounds once.
        Engine.Beep = false;
        QApplication::beep();
    }
}

void TCalcConverter::Edited(int field)
{
    if (updating_)
        return;
    const QString text = Edit(field)->text();
    Engine.FieldEdited(field, text.toStdU16String());
    const int dropped = int(text.size()) - int(Engine.Field(field).size());
    // The caret is moved back by the number of characters the engine dropped. Typing "12x3" with
    // the caret at 3 keeps "123", drops 1 and leaves the caret at 2, after "12". std::max keeps it
    // from going negative.
    const int caret = Edit(field)->cursorPosition() - dropped;
    updating_ = true;
    for (int f = CalcBin; f <= CalcHex; ++f) {
        const QString t = QString::fromStdU16String(Engine.Field(f));
        if (Edit(f)->text() != t)
            Edit(f)->setText(t);
    }
    Edit(field)->setCursorPosition(std::max(0, caret));
    updating_ = false;
}

void TCalcConverter::showEvent(QShowEvent* e)
{
    ui::TToolWindow::showEvent(e);
    // Centring and the initial focus happen on the first show only. Later shows keep the window
    // where the user left it.
    if (!shownOnce_) {
        shownOnce_ = true;
        // The first show centres it on the window that owns it, the main window.
        if (const QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        BinNum->setFocus();
    }
}

bool TCalcConverter::eventFilter(QObject* watched, QEvent* e)
{
    const int field = FieldOf(watched);
    if (field && e->type() == QEvent::MouseButtonPress)
        Engine.ClickField(field);
    if (field && e->type() == QEvent::FocusIn) {
        // No field selects its text on entry, not even by the Tab key.
        QLineEdit* edit = Edit(field);
        // The deselect is deferred by a zero-time timer, so it runs after the edit's own focus-in
        // handling.
        QTimer::singleShot(0, edit, [edit] { edit->deselect(); });
    }
    if (field && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        const QString text = k->text();
        // Only single characters typed without Ctrl or Alt are checked, so shortcuts such as
        // Ctrl+C reach the edit.
        if (text.size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const char16_t c = text[0].unicode();
            // Digits of the field go to the edit, which then reports the change through textEdited
            // and Edited.
            if (CalcEngine::IsFieldDigit(field, c))
                return false; // the field takes it
            if (const uint8_t op = CalcEngine::OperatorForChar(c)) {
                // An auto-repeated operator key is swallowed but applied only once.
                if (!k->isAutoRepeat()) {
                    Engine.Operator(op);
                    Sync();
                }
                return true;
            }
            // Control characters such as Backspace's 0x08 pass to the edit; other printable
            // characters are dropped.
            if (c >= 0x20 && c != 0x7F)
                return true; // any other character is refused
        }
    }
    return ui::TToolWindow::eventFilter(watched, e);
}
