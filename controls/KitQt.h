// What the kit's widgets share on the Qt side: system colours resolved through a palette, the
// kit canvas shown as a QImage, text drawn with a QFont, and the hooks behind which the kit
// keeps its pop-up menus and beeps, so that tests can answer them.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <functional>

#include "controls/KitCanvas.h"
#include "controls/KitTimer.h"

class QAction;
class QMenu;
class QPalette;
class QWidget;

namespace pixlor::kit {

// A system colour (high byte 0xFF) looked up in the palette; any other colour unchanged.
TColor ResolveColor(TColor c, const QPalette& palette);
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

// The canvas's pixels as a QImage that shares them (valid while the canvas lives unchanged).
QImage AsImage(Canvas32& c);
// A 32-bit premultiplied copy of an image (any format); BitsPerPixel says what the image was.
KitBitmap ToKitBitmap(const QImage& image);

// Text measured and written with a font.
class QtKitText : public KitText {
public:
    explicit QtKitText(const QFont& font, QColor colour = Qt::black) : font_(font), colour_(colour) {}
    int TextWidth(const std::u16string& text) override;
    int TextHeight(const std::u16string& text) override;
    void TextOut(Canvas32& c, int x, int y, const std::u16string& text) override;

private:
    QFont font_;
    QColor colour_;
};

// Hooks. Defaults: the menu runs modally at the point, the beep is QApplication::beep(), timers
// are QTimers, the clipboard is the application's.
struct KitHooks {
    std::function<void(QMenu* menu, QPoint screenPos)> PopupMenu;
    std::function<void()> Beep;
    TimerFactory MakeTimer;
    std::function<QString(bool selection)> ClipboardText;
};
KitHooks& Hooks();
void RunPopupMenu(QMenu* menu, QPoint screenPos);
void Beep();
std::unique_ptr<KitTimer> MakeTimer();
// The paste entry of an edit's standard context menu, or nullptr.
QAction* FindPasteAction(QMenu* menu);
// The clipboard's text, or the X11 selection's (middle click); empty when there is none.
QString ClipboardText(bool selection);

} // namespace pixlor::kit
