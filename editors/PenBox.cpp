/*
 * Paints the three pen swatches with their labels into a paint box, and picks a label font small
 * enough for the fixed label area.
 */
#include "editors/PenBox.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "ui/PaintBox.h"
#include "machine/Palette.h"

namespace pixlor {

namespace {
const char* const PenTexts[3] = {"Color 1", "Color 2", "Color 3"};
}

QFont PenBoxFont(const QFont& base)
{
    QFont font = base;
    // Starts from the base font's line height as a pixel size. It then steps down one pixel at a
    // time until the height fits in 12 pixels and every label fits in 39, stopping at 6 pixels
    // even if the text still does not fit.
    int size = QFontMetrics(base).height();
    font.setPixelSize(size);
    const auto fits = [](const QFont& f) {
        const QFontMetrics fm(f);
        if (fm.height() > PenBoxTextHeight)
            return false;
        for (const char* text : PenTexts)
            if (fm.horizontalAdvance(QString::fromLatin1(text)) > PenBoxTextWidth)
                return false;
        return true;
    };
    while (size > 6 && !fits(font))
        font.setPixelSize(--size);
    return font;
}

void PaintPenBox(TPaintBox* box, const std::array<uint32_t, 3>& colours, int pen)
{
    const Canvas c = box->canvas();
    for (int i = 0; i < 3; ++i) {
        const int t = 40 * i;
        // Each pen sits 40 pixels below the previous one: pen 2 (i = 1) has its swatch between
        // rows 55 and 75.
        DrawSwatch(c, 5, t + 15, 35, t + 35, ColorRefToPixel(colours[size_t(i)]));
        if (pen == i + 1)
            DrawSwatchFrame(c, 3, t + 13, 36, t + 36);
    }
    // The QImage wraps the canvas pixels without copying, so QPainter writes straight into the
    // box's buffer; Stride counts 32-bit pixels, hence times 4 for bytes per line.
    QImage image(reinterpret_cast<uchar*>(c.Pixels), c.Width, c.Height, c.Stride * 4, QImage::Format_RGB32);
    QPainter p(&image);
    p.setFont(PenBoxFont(box->font()));
    p.setPen(box->palette().color(QPalette::WindowText));
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(4, 40 * i, PenBoxTextWidth, PenBoxTextHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromLatin1(PenTexts[i]));
}

} // namespace pixlor
