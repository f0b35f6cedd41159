/*
 * Bridges the kit's drawing and services to Qt. Colours pass between TColor and QColor, with
 * system colours looked up in a palette. A canvas is wrapped as a QImage over its own pixels, so
 * the QPainter in QtKitText draws straight into it. Menus, beeps, timers and clipboard reads go
 * first to the process-wide KitHooks and fall back to Qt when the matching hook is empty.
 */
#include "controls/KitQt.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPalette>

namespace pixlor::kit {

TColor ResolveColor(TColor c, const QPalette& palette)
{
    // A plain colour keeps only its low three bytes, so 0x12345678 comes back as 0x345678.
    if (!IsSystemColor(c))
        return c & 0xFFFFFF;
    QPalette::ColorRole role;
    switch (c) {
    case clBtnFace: role = QPalette::Button; break;
    case clBtnShadow: role = QPalette::Dark; break;
    case clBtnText: role = QPalette::ButtonText; break;
    case clBtnHighlight: role = QPalette::Light; break;
    case clWindowFrame: role = QPalette::Shadow; break;
    case clWindowText: role = QPalette::WindowText; break;
    default: role = QPalette::Window; break;
    }
    return FromQColor(palette.color(role));
}

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QImage AsImage(Canvas32& c)
{
    // The QImage wraps the canvas's buffer without copying, with rows of 4 bytes per pixel, so
    // painting on it changes the canvas itself.
    return QImage(reinterpret_cast<uchar*>(c.Bits()), c.Width(), c.Height(), c.Width() * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

KitBitmap ToKitBitmap(const QImage& image)
{
    KitBitmap b;
    if (image.isNull())
        return b;
    // Recorded before the conversion: 32 only for a 32-bit image with alpha and 24 for anything
    // else, while the stored pixels are always 32-bit.
    b.BitsPerPixel = image.depth() == 32 && image.hasAlphaChannel() ? 32 : 24;
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    b.Pixels.Resize(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(src.constScanLine(y)), src.width(), b.Pixels.ScanLine(y));
    return b;
}

int QtKitText::TextWidth(const std::u16string& text)
{
    return QFontMetrics(font_).horizontalAdvance(QString::fromStdU16String(text));
}

int QtKitText::TextHeight(const std::u16string&) { return QFontMetrics(font_).height(); }

void QtKitText::TextOut(Canvas32& c, int x, int y, const std::u16string& text)
{
    if (c.Empty())
        return;
    QImage img = AsImage(c);
    QPainter p(&img);
    p.setFont(font_);
    p.setPen(colour_);
    // drawText takes the baseline, so the ascent is added to make y the top of the text; the
    // painter finishes when it leaves scope.
    p.drawText(x, y + QFontMetrics(font_).ascent(), QString::fromStdU16String(text));
}

KitHooks& Hooks()
{
    // Built on first use; each wrapper below reads it at every call, so a hook set later takes
    // effect at once.
    static KitHooks hooks;
    return hooks;
}

void RunPopupMenu(QMenu* menu, QPoint screenPos)
{
    if (!menu)
        return;
    if (Hooks().PopupMenu)
        Hooks().PopupMenu(menu, screenPos);
    else
        menu->exec(screenPos);
}

void Beep()
{
    if (Hooks().Beep)
        Hooks().Beep();
    else
        QApplication::beep();
}

namespace {
class QtKitTimer : public KitTimer {
public:
    QtKitTimer()
    {
        timer_.setSingleShot(false);
        // The connection belongs to the member timer_ and ends with it; OnTimer may be empty and
        // is checked on every tick.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void Start(int ms) override { timer_.start(ms); }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }
    void SetInterval(int ms) override { timer_.setInterval(ms); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};
} // namespace

std::unique_ptr<KitTimer> MakeTimer()
{
    if (Hooks().MakeTimer)
        return Hooks().MakeTimer();
    return std::make_unique<QtKitTimer>();
}

QAction* FindPasteAction(QMenu* menu)
{
    if (!menu)
        return nullptr;
    // The first action in menu order wins, matched by object name or by text starting with
    // "&Paste".
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste" || a->objectName() == "paste" || a->text().startsWith("&Paste"))
            return a;
    return nullptr;
}

QString ClipboardText(bool selection)
{
    if (Hooks().ClipboardText)
        return Hooks().ClipboardText(selection);
    QClipboard* cb = QGuiApplication::clipboard();
    // Where the platform has no selection clipboard, a selection request yields an empty string.
    if (selection && !cb->supportsSelection())
        return {};
    return cb->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
}

} // namespace pixlor::kit
