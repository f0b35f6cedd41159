#include "app/SlateStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace pixlor::ui {

bool ApplySlateClassico(QApplication& app)
{
    QStyle* style = QStyleFactory::create("Fusion");
    if (!style)
        return false;
    app.setStyle(style);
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

} // namespace pixlor::ui
