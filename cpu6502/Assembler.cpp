/*
 * Builds the assembler window and wires its buttons, its font-size box, its cursor timer and its
 * message list. Load fills the memo through ReadSourceText. Save writes MemoText to disk
 * atomically. Compile runs TwoPassAssembler on the memo's UTF-8 and puts the text it returns back
 * into the memo. On success it commits the result to memory with undo and records CodeStart. It
 * also stores one source line per message, and Go! and messboxClick later read those values.
 * Cursor activity restarts a single-shot 200 ms timer, so the status bar is updated once after a
 * burst of moves.
 */
#include "cpu6502/Assembler.h"

#include <algorithm>
#include <string_view>

#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/MachineView.h"
#include "cpu6502/AsmSource.h"
#include "cpu6502/TwoPassAssembler.h"
#include "pictures/FileIO.h"
#include "ui/Seam.h"

using namespace pixlor;

namespace {

constexpr const char* FileFilter = "Assembler files|*.asm|All files|*.*";

// QFile::encodeName gives the name in the local file-name encoding, which the POSIX-level readers
// and writers expect.
std::string LocalPath(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The characters of the memo with a line feed between its blocks: no more than the bytes of
// its UTF-8 text, since every character takes at least one byte there.
qsizetype MemoCharacters(const QPlainTextEdit& memo) { return memo.document()->characterCount() - 1; }

// The memo's text as typed, in UTF-8, a line feed after each of its lines but the last: the one
// copy of it, built block by block. The document's plain-text export turns a no-break space
// into a blank; the blocks hold every character. A line separator (Shift+Enter) ends a line as
// well.
QByteArray MemoText(const QPlainTextEdit& memo)
{
    QByteArray text;
    // The character count is a lower bound on the UTF-8 size, so the reserve never over-allocates.
    text.reserve(MemoCharacters(memo));
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        // A line feed goes between blocks only, so no line feed follows the last line.
        if (b != memo.document()->begin())
            text += '\n';
        text += b.text().replace(QChar::LineSeparator, QChar('\n')).toUtf8();
    }
    return text;
}

} // namespace

TAssemblerWnd::TAssemblerWnd(MachineState& m, UndoBuffer& undo, QWidget* parent)
    : ui::TToolWindow(m, ui::WindowId::AssemblerWnd, parent, true), undo_(undo)
{
    setObjectName("AssemblerWnd");
    setMinimumSize(395, 294);
    resize(550, 541);

    auto* top = new QHBoxLayout;
    Button4 = new QPushButton("New", this);
    Button4->setObjectName("Button4");
    Button1 = new QPushButton("Load", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("Save", this);
    Button2->setObjectName("Button2");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // The box is editable, so a typed size also goes through ComboBox1Change and its range check.
    for (const char* size : {"8", "9", "10", "12", "14", "16", "18", "20", "32", "48"})
        ComboBox1->addItem(size);
    ComboBox1->setCurrentText("8");
    top->addWidget(Button4);
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addStretch();
    top->addWidget(new QLabel("Font size:", this));
    top->addWidget(ComboBox1);

    auto* code = new QGroupBox("Code", this);
    auto* codeLayout = new QVBoxLayout(code);
    Memo1 = new QPlainTextEdit(code);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter handles Escape and the focus and mouse events that refresh the status bar.
    Memo1->installEventFilter(this);
    codeLayout->addWidget(Memo1);

    auto* messages = new QGroupBox("Messages", this);
    auto* messagesLayout = new QVBoxLayout(messages);
    messbox = new QListWidget(messages);
    messbox->setObjectName("messbox");
    messbox->setAutoFillBackground(true);
    messagesLayout->addWidget(messbox);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(code);
    splitter->addWidget(messages);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* bottom = new QHBoxLayout;
    Button5 = new QPushButton("Go!", this);
    Button5->setObjectName("Button5");
    Button3 = new QPushButton("Compile!", this);
    Button3->setObjectName("Button3");
    bottom->addWidget(Button5);
    bottom->addStretch();
    bottom->addWidget(Button3);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(200);
    // Each start restarts the interval, so the row and column are shown once the cursor has been
    // still for 200 ms.
    Timer1->setSingleShot(true);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, Timer1, qOverload<>(&QTimer::start));
    connect(messbox, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { messboxClick(messbox->row(item)); });

    // Sets the memo's font and the message background before the window is first shown.
    ComboBox1Change();
    SetMessageColour(255, 255, 255);
}

void TAssemblerWnd::SetMessageColour(int red, int green, int blue)
{
    QPalette p = messbox->palette();
    p.setColor(QPalette::Base, QColor(red, green, blue));
    // The text colour stays black on the white, green or red backgrounds used after a compile.
    p.setColor(QPalette::Text, Qt::black);
    messbox->setPalette(p);
}

void TAssemblerWnd::Button1Click()
{
    const QString name =
        ui::seam().OpenFileName(this, "Load", QString(), QString::fromStdString(DialogFilter(FileFilter)));
    if (!name.isEmpty()) {
        std::string text;
        // If the read fails, the memo keeps its current text.
        if (ReadSourceText(LocalPath(name), text))
            Memo1->setPlainText(QString::fromStdString(text));
        else
            ui::ShowMessage(this, "Error", "Couldn't open file!", ui::MsgIcon::Error);
    }
    Memo1->setFocus();
}

void TAssemblerWnd::Button2Click()
{
    // The dialog does not ask about the name typed: a name without an extension gets ".asm", and
    // the question is about the file written.
    QString name = ui::seam().SaveFileName(this, "Save", QString(), QString::fromStdString(DialogFilter(FileFilter)),
                                           ui::ReplaceQuestion::DontAsk);
    if (!name.isEmpty() && !HasExtension(LocalPath(name)))
        name += ".asm";
    // An existing file is replaced only after the user agrees; declining writes nothing.
    if (!name.isEmpty() && (!QFileInfo(name).isFile() || ui::AskReplace(this, name))) {
        const QByteArray text = MemoText(*Memo1);
        // The memo's UTF-8 is written exactly as built, with no conversion.
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        if (WriteFileAtomic(LocalPath(name), bytes) != WriteResult::Ok)
            ui::ShowMessage(this, "Error", "Couldn't save file!", ui::MsgIcon::Error);
    }
    Memo1->setFocus();
}

void TAssemblerWnd::Button3Click()
{
    // State from the previous compile is cleared first, so after a failed compile Go! reports that
    // there is no code start.
    CodeStart = -1;
    messbox->clear();
    MessageLines.clear();
    SetMessageColour(255, 255, 255);

    // A memo too large to compile is refused before its text is copied where the count of its
    // characters shows it, else after the one copy.
    const size_t limit = std::min(SourceLimit, AsmTextLimit);
    AsmResult r;
    // The character count never exceeds the byte count. With a limit of 100, a memo of 100
    // characters is refused without being copied. A memo of 99 characters but 150 bytes is copied
    // and then handed to CompileText along with the limit.
    if (size_t(MemoCharacters(*Memo1)) >= limit) {
        r = TwoPassAssembler::TooLargeResult();
    } else {
        const QByteArray text = MemoText(*Memo1);
        TwoPassAssembler assembler(m);
        r = assembler.CompileText(std::string_view(text.constData(), size_t(text.size())), limit);
    }

    // A refused memo is left untouched. Otherwise the memo shows the assembler's returned text,
    // and the caret goes back to its old line number.
    if (!r.TooLarge) {
        const int caretLine = Memo1->textCursor().blockNumber();
        Memo1->setPlainText(QString::fromUtf8(r.Text.data(), qsizetype(r.Text.size())));
        QTextCursor caret(Memo1->document()->findBlockByNumber(std::min(caretLine, Memo1->blockCount() - 1)));
        Memo1->setTextCursor(caret);
    }

    if (r.Ok()) {
        // Memory is changed, and CodeStart set, only on a successful compile.
        CommitAssembly(m, r, &undo_);
        ui::RefreshMachineViews();
        CodeStart = r.CodeStart;
        SetMessageColour(0x64, 0xFF, 0x64);
    } else {
        SetMessageColour(0xFF, 0x64, 0x64);
    }
    for (const AsmMessage& msg : r.Messages) {
        messbox->addItem(QString::fromStdString(msg.Text));
        // Rows of messbox and entries of MessageLines are added together, so a row index finds its
        // line.
        MessageLines.push_back(msg.Line);
    }
    Memo1->setFocus();
}

void TAssemblerWnd::Button4Click()
{
    Memo1->clear();
    Memo1->setFocus();
}

void TAssemblerWnd::Button5Click()
{
    if (CodeStart == -1) {
        ui::ShowMessage(this, "Error", "No code start detected!", ui::MsgIcon::Error);
        return;
    }
    // If ShowCpuAt was never set, Go! does nothing once a code start exists.
    if (ShowCpuAt)
        ShowCpuAt(uint16_t(CodeStart));
}

void TAssemblerWnd::ComboBox1Change()
{
    bool ok = false;
    int size = ComboBox1->currentText().trimmed().toInt(&ok);
    // Text that is not a number, or is outside 1..200 (for example "abc", "0" or "300"), gives
    // size 8. The box itself keeps showing what was typed.
    if (!ok || size <= 0 || size > 200)
        size = 8;
    QFont f("Courier New");
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(size);
    Memo1->setFont(f);
}

void TAssemblerWnd::Timer1Timer()
{
    Timer1->stop();
    const QTextCursor c = Memo1->textCursor();
    // The block number and the position within the block are zero-based, so one is added to each.
    StatusBar1->showMessage(QString("Row: %1, Col: %2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
}

void TAssemblerWnd::messboxClick(int row)
{
    Memo1->setFocus();
    if (row < 0 || size_t(row) >= MessageLines.size())
        return;
    const int line = MessageLines[size_t(row)];
    // -1 and lines past the memo's end are ignored. The message lines are 1-based while block
    // numbers start at 0.
    if (line < 1 || line > Memo1->blockCount())
        return;
    QTextCursor c(Memo1->document()->findBlockByNumber(line - 1));
    Memo1->setTextCursor(c);
}

void TAssemblerWnd::showEvent(QShowEvent* e)
{
    ui::TToolWindow::showEvent(e);
    Memo1->setFocus();
}

bool TAssemblerWnd::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Memo1) {
        // Escape hides the window and is consumed here, so the memo never sees it.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        // A click or focus change may leave the cursor where it was, which emits no
        // cursorPositionChanged, so the timer is started here as well.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress)
            Timer1->start();
    }
    return ui::TToolWindow::eventFilter(watched, e);
}
