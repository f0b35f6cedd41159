// Sizing controls from their font's metrics.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace pixlor::ui {

// The widest text of a pattern in this font: '#' stands for any decimal digit, '&' for any
// hexadecimal digit, '%' for any lower-case hexadecimal digit and '~' for a binary digit; every
// other character stands for itself.
QString WidestText(const QFontMetrics& fm, QString pattern);

} // namespace pixlor::ui
