/*
 * Replaces each placeholder with the digit of its class that has the largest advance in the font,
 * so the result measures a field's widest value; ties keep the earlier digit.
 */
#include "ui/TextMetrics.h"

#include <utility>

namespace pixlor::ui {

QString WidestText(const QFontMetrics& fm, QString pattern)
{
    const std::pair<QChar, QString> classes[] = {{'#', "0123456789"}, {'&', "0123456789ABCDEF"}, {'%', "0123456789abcdef"}, {'~', "01"}};
    for (const auto& [placeholder, digits] : classes) {
        QChar widest = digits[0];
        for (QChar c : digits)
            if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest))
                widest = c;
        pattern.replace(placeholder, widest);
    }
    return pattern;
}

} // namespace pixlor::ui
