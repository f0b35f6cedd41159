#include "controls/ZREditWrap.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRect>
#include <QScreen>
#include <QStyle>

#include "controls/KitQt.h"
#include "controls/KitRegistry.h"

using namespace pixlor::kit;

namespace {

// Where the balloon of `size` goes: its corner at the anchor, the middle of the edit box; where
// that would run off the screen's `area`, it moves back onto it, to the left of the anchor at
// the right edge and above it at the bottom.
QPoint BalloonPlace(QPoint anchor, QSize size, const QRect& area)
{
    QRect r(anchor, size);
    if (area.isEmpty())
        return r.topLeft();
    if (r.right() > area.right())
        r.moveRight(anchor.x() - 1);
    if (r.bottom() > area.bottom())
        r.moveBottom(anchor.y() - 1);
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
    return r.topLeft();
}

} // namespace

TZREditWrap::TZREditWrap(QWidget* owner) : QLineEdit(owner)
{
    resize(60, 21);
    BalloonLogic::Hooks hooks;
    hooks.Create = [this] {
        // A tool window of our own, owned by the edit box: it goes with it. It lets the mouse
        // through to whatever lies beneath; a press on it hides it (see eventFilter).
        auto* w = new QFrame(this, Qt::ToolTip | Qt::WindowTransparentForInput);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setFrameShape(QFrame::Box);
        auto* grid = new QGridLayout(w);
        auto* icon = new QLabel(w);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
        auto* title = new QLabel("<b>" + BalloonTitle.toHtmlEscaped() + "</b>", w);
        auto* text = new QLabel(BalloonSubTitle, w);
        grid->addWidget(icon, 0, 0);
        grid->addWidget(title, 0, 1);
        grid->addWidget(text, 1, 1);
        balloonWindow_ = w;
        ++windowsMade_;
        qApp->installEventFilter(this);
        return true;
    };
    hooks.ShowAtAnchor = [this] {
        if (!balloonWindow_)
            return;
        balloonWindow_->ensurePolished(); // the balloon's font and so its size, before it is placed
        balloonWindow_->adjustSize();
        const QPoint anchor = mapToGlobal(QPoint(width() / 2, height() / 2));
        const QScreen* s = QGuiApplication::screenAt(anchor);
        if (!s)
            s = screen();
        const QRect area = s ? s->availableGeometry() : QRect();
        balloonWindow_->move(BalloonPlace(anchor, balloonWindow_->size(), area));
        balloonWindow_->show();
        // Once shown, with any frame the window system puts round it.
        balloonWindow_->move(BalloonPlace(anchor, balloonWindow_->frameGeometry().size(), area));
    };
    hooks.Hide = [this] {
        if (balloonWindow_)
            balloonWindow_->hide();
    };
    hooks.Destroy = [this] {
        qApp->removeEventFilter(this);
        delete balloonWindow_.data();
    };
    balloon_ = std::make_unique<BalloonLogic>(std::move(hooks), MakeTimer());
}

TZREditWrap::~TZREditWrap()
{
    qApp->removeEventFilter(this);
    balloon_.reset(); // the timer first: no tick after this
}

bool TZREditWrap::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type t = e->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove;
    if (!mouse)
        return QLineEdit::eventFilter(watched, e);
    auto* me = static_cast<QMouseEvent*>(e);
    const QPointF global = me->globalPosition();
    // A press on the balloon hides it; the press itself goes on to the control beneath.
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && balloonWindow_ &&
        balloonWindow_->isVisible() && balloonWindow_->frameGeometry().contains(global.toPoint()))
        _Hide();
    // Where the window system still hands the balloon the mouse, the events are passed to the
    // window under it until the button is released.
    if (balloonWindow_ && watched == balloonWindow_->windowHandle()) {
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)
            mouseThrough_ = QGuiApplication::topLevelAt(global.toPoint());
        if (mouseThrough_ && mouseThrough_ != watched) {
            QMouseEvent passed(t, mouseThrough_->mapFromGlobal(global), global, me->button(), me->buttons(),
                               me->modifiers());
            QGuiApplication::sendEvent(mouseThrough_, &passed);
        }
        if (t == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton)
            mouseThrough_ = nullptr;
        return true;
    }
    return QLineEdit::eventFilter(watched, e);
}

void TZREditWrap::_Show() { balloon_->Show(); }
void TZREditWrap::_Hide() { balloon_->Hide(); }

bool TZREditWrap::PasteChecked(const QString& text)
{
    if (!_CheckText(text)) {
        _Show();
        return false;
    }
    if (!isReadOnly())
        insert(text);
    return true;
}

void TZREditWrap::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        _Hide(); // the paste key passes the key filter; the paste filter decides
        if (!isReadOnly())
            PasteChecked(ClipboardText(false));
        return;
    }
    const QString t = e->text();
    if (t.size() == 1) {
        const char16_t c = t.at(0).unicode();
        switch (filter_.Key(c)) {
        case EditFilter::RefuseSilently: return;
        case EditFilter::RefuseWithBalloon: _Show(); return;
        case EditFilter::Pass: break;
        }
    }
    if (!t.isEmpty()) {
        _Hide();
        if (OnKeyPress)
            OnKeyPress(this, t.at(0));
    }
    QLineEdit::keyPressEvent(e);
}

void TZREditWrap::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && balloon_->WindowExists())
        _Hide();
    if (e->button() == Qt::MiddleButton)
        return; // the selection paste happens on release, through the filter
    QLineEdit::mousePressEvent(e);
}

void TZREditWrap::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton) {
        if (!isReadOnly()) {
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            PasteChecked(ClipboardText(true));
        }
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TZREditWrap::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = FindPasteAction(menu)) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, [this] { PasteChecked(ClipboardText(false)); });
    }
    RunPopupMenu(menu, e->globalPos());
    delete menu;
}

void TZREditWrap::focusOutEvent(QFocusEvent* e)
{
    _Hide();
    QLineEdit::focusOutEvent(e);
}

void TZREditWrap::dragEnterEvent(QDragEnterEvent* e) { QLineEdit::dragEnterEvent(e); }

void TZREditWrap::dropEvent(QDropEvent* e)
{
    if (e->mimeData()->hasText() && !_CheckText(e->mimeData()->text())) {
        e->ignore();
        _Show();
        return;
    }
    QLineEdit::dropEvent(e);
}

void Tzreditwrap::Register()
{
    RegisterComponents("Brumvik", {{}, "TZREditWrap", "controls/ZREditWrap.h",
                                   [](QWidget* parent) { return new TZREditWrap(parent); }});
}
