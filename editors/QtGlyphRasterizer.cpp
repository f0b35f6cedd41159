/*
 * Draws one character with Qt into a white 8 x 8 image and packs its dark pixels into eight row
 * bytes. It also lists the installed scalable families for the font box.
 */
#include "editors/QtGlyphRasterizer.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {
constexpr int DotsPerMeter96 = 3780; // 96 dots per inch
}

void QtGlyphRasterizer::SetFont(const std::string& family, int pointSize)
{
    font_ = QFont(QString::fromStdString(family));
    font_.setPointSize(pointSize);
    // With antialiasing off, each pixel comes out black or white, and the threshold of 128 below
    // gives clean bits.
    font_.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font_.setHintingPreference(QFont::PreferFullHinting);
}

std::array<uint8_t, 8> QtGlyphRasterizer::Render(char32_t ch)
{
    QImage cell(8, 8, QImage::Format_RGB32);
    // The resolution fixes how the point size turns into pixels.
    cell.setDotsPerMeterX(DotsPerMeter96);
    cell.setDotsPerMeterY(DotsPerMeter96);
    cell.fill(Qt::white);
    const QString text = QString::fromUcs4(&ch, 1);
    {
        QPainter p(&cell);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font_);
        p.setPen(Qt::black);
        const QFontMetrics fm(font_, &cell);
        // The glyph is centred by its advance: a 6-pixel advance starts at x = 1, and an advance
        // wider than 8 starts left of the cell.
        const int x = (8 - fm.horizontalAdvance(text)) / 2;
        p.drawText(x, pixlor::GlyphBaseline(fm.ascent(), fm.capHeight()), text);
    }
    std::array<uint8_t, 8> rows{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (qGray(cell.pixel(x, y)) < 128)
                rows[size_t(y)] |= uint8_t(0x80 >> x);
    return rows;
}

QStringList QtGlyphRasterizer::ScalableFamilies()
{
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !names.contains(family))
            names.append(family);
    names.sort();
    return names;
}
