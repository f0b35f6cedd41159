// The font import's rasteriser with an installed font: where a glyph lands in its 8 x 8 cell.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "editors/FontImport.h"
#include "editors/QtGlyphRasterizer.h"

using namespace pixlor;

namespace {

const char* const Mono = "DejaVu Sans Mono";

// The rows of a character that hold ink, drawn at the rasteriser's settings on a large canvas.
int InkRows(const QFont& font, QChar ch)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(8, 40, QString(ch));
    }
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

int InkRows(const std::array<uint8_t, 8>& cell)
{
    int rows = 0;
    for (uint8_t row : cell)
        rows += row != 0;
    return rows;
}

TEST(GlyphBaseline, CapitalsEndOnRowSevenWhenTheAscentWouldPushThemOut)
{
    struct Case {
        int ascent, capHeight, baseline;
    } cases[] = {
        {7, 5, 7},   // small sizes: the line's top on row 0, as the text goes
        {8, 6, 8},   // capitals end on row 7 anyway
        {11, 8, 8},  // raised by 3: the capitals fill rows 0-7
        {13, 10, 10}, // capitals taller than the cell: their tops stay, the bottom rows go
        {9, 9, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphBaseline(c.ascent, c.capHeight), c.baseline) << c.ascent << " " << c.capHeight;
}

TEST(QtGlyphRasterizer, KeepsWholeCapitalsWhereTheyFitAndTheirTopsWhereNot)
{
    ASSERT_TRUE(QFontDatabase::families().contains(Mono))
        << Mono << " is missing: install the package fonts-dejavu-core (scripts/install-deps.sh)";
    QtGlyphRasterizer r;
    for (int points = 5; points <= 12; ++points) {
        SCOPED_TRACE(points);
        r.SetFont(Mono, points);
        QFont font(Mono);
        font.setPointSize(points);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
        font.setHintingPreference(QFont::PreferFullHinting);
        for (QChar ch : QString("EHT")) {
            SCOPED_TRACE(ch.toLatin1());
            const std::array<uint8_t, 8> cell = r.Render(ch.unicode());
            const int height = InkRows(font, ch);
            EXPECT_EQ(InkRows(cell), std::min(height, 8));
            if (height >= 8) {
                EXPECT_NE(cell[0], 0) << "the capital's top row is kept";
            }
        }
    }
}

} // namespace
