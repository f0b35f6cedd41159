// TZREditWrap: a one-line edit with a character filter. A refused typed character never reaches
// the text and a balloon titled BalloonTitle points at the middle of the box for 2000 ms. A
// paste (Ctrl+V or Shift+Insert, the context menu, a middle click, a drop) is all or nothing:
// every character must pass the typing rule; a refused paste shows the balloon too.
//
// The five filter fields are read at the next key, paste or balloon; title and text reach the
// balloon window when one is made.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

#include "controls/EditFilter.h"

class TZREditWrap : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString AcceptString READ AcceptString WRITE SetAcceptString)
    Q_PROPERTY(QString SilentIgnoreString READ SilentIgnoreString WRITE SetSilentIgnoreString)
    Q_PROPERTY(bool ReverseAcceptBehaviour READ ReverseAcceptBehaviour WRITE SetReverseAcceptBehaviour)
    Q_PROPERTY(QString BalloonTitle MEMBER BalloonTitle)
    Q_PROPERTY(QString BalloonSubTitle MEMBER BalloonSubTitle)
public:
    explicit TZREditWrap(QWidget* owner = nullptr);
    ~TZREditWrap() override;

    QString AcceptString() const { return QString::fromStdU16String(filter_.AcceptString); }
    void SetAcceptString(const QString& s) { filter_.AcceptString = s.toStdU16String(); }
    QString SilentIgnoreString() const { return QString::fromStdU16String(filter_.SilentIgnoreString); }
    void SetSilentIgnoreString(const QString& s) { filter_.SilentIgnoreString = s.toStdU16String(); }
    bool ReverseAcceptBehaviour() const { return filter_.ReverseAcceptBehaviour; }
    void SetReverseAcceptBehaviour(bool v) { filter_.ReverseAcceptBehaviour = v; }
    QString BalloonTitle = "Unacceptable Character";
    // Tells what just happened: the character was refused.
    QString BalloonSubTitle = "You are not allowed to enter that character here.";

    // Fired for every key that passes the filter, before the edit handles it.
    std::function<void(TZREditWrap* sender, QChar key)> OnKeyPress;

    // The filtered paste that every route takes; true when the text went in.
    bool PasteChecked(const QString& text);
    bool _CheckText(const QString& text) const { return filter_.CheckPaste(text.toStdU16String()); }
    void _Show();
    void _Hide();

    // The balloon window while one exists, and its state.
    QWidget* BalloonWindow() const { return balloonWindow_; }
    const pixlor::kit::BalloonLogic& Balloon() const { return *balloon_; }
    int BalloonWindowsMade() const { return windowsMade_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    pixlor::kit::EditFilter filter_;
    std::unique_ptr<pixlor::kit::BalloonLogic> balloon_;
    QPointer<QWidget> balloonWindow_;
    QPointer<QWindow> mouseThrough_; // the window beneath the balloon that a press went on to
    int windowsMade_ = 0;
};
