#include "app/SlateStyle.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionToolButton>

namespace pixlor::app {

namespace {

// A standard icon of the base style, fetched when first drawn. The menu bar's extension button
// asks for its icon when the bar is made and shows it only when the bar overflows; fetching that
// icon reads its pictures through Qt's image plug-ins, which need not load before a window shows.
class LazyStandardIcon final : public QIconEngine {
public:
    LazyStandardIcon(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new LazyStandardIcon(*this); }
    QString key() const override { return QStringLiteral("pixlor-lazy-standard"); }

private:
    LazyStandardIcon(const LazyStandardIcon&) = default;

    const QIcon& Icon()
    {
        if (!fetched_ && style_) {
            icon_ = style_->standardIcon(which_);
            fetched_ = true;
        }
        return icon_;
    }

    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    bool fetched_ = false;
    QIcon icon_;
};

// Fusion on a dark palette draws a pressed toggle barely darker than a raised one: here a tool
// button that is down (checked) has the highlight colour as its face and the highlighted text
// colour as its text, so every toggle's state shows at a glance.
class SlateStyle : public QProxyStyle {
public:
    explicit SlateStyle(QStyle* base) : QProxyStyle(base) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control == CC_ToolButton && (option->state & State_On)) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
                QStyleOptionToolButton down = *button;
                down.palette.setColor(QPalette::Button, down.palette.color(QPalette::Highlight));
                down.palette.setColor(QPalette::ButtonText, down.palette.color(QPalette::HighlightedText));
                down.state |= State_Raised; // a flat (auto-raise) toggle shows its face too
                QProxyStyle::drawComplexControl(control, &down, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (!option && (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
            return QIcon(new LazyStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

bool ApplySlateClassico(QApplication& app)
{
    QStyle* fusion = QStyleFactory::create("Fusion");
    if (!fusion)
        return false;
    app.setStyle(new SlateStyle(fusion));
    QPalette p;
    const QColor slate(0x3B, 0x43, 0x4C), deep(0x2B, 0x31, 0x38), text(0xE4, 0xE8, 0xEC), mid(0x56, 0x60, 0x6B);
    p.setColor(QPalette::Window, slate);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, deep);
    p.setColor(QPalette::AlternateBase, slate);
    p.setColor(QPalette::ToolTipBase, deep);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, mid);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x80, 0x80));
    p.setColor(QPalette::Highlight, QColor(0x6C, 0x8E, 0xBF));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8F, 0xB4, 0xE8));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8A, 0x92, 0x9A));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8A, 0x92, 0x9A));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8A, 0x92, 0x9A));
    app.setPalette(p);
    return true;
}

} // namespace pixlor::app
