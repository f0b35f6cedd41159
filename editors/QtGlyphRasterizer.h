// The font import's rasteriser on this platform: Qt's text output into an 8 x 8 image, without
// antialiasing, at 96 dots per inch, and the list of installed scalable font families.
#pragma once

#include <QFont>
#include <QStringList>

#include "editors/FontImport.h"

class QtGlyphRasterizer : public pixlor::GlyphRasterizer {
public:
    void SetFont(const std::string& family, int pointSize) override;
    std::array<uint8_t, 8> Render(char32_t ch) override;

    // The installed scalable font families, each once, sorted.
    static QStringList ScalableFamilies();

private:
    QFont font_;
};
