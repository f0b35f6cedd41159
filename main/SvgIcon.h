// Button icons drawn from the SVG files of data/icons (compiled in as resources under
// ":/icons/"), rendered by Qt's SVG module at whatever size and pixel ratio a button asks for.
#pragma once

#include <QIcon>
#include <QString>

namespace pixlor::ui {

// The icon of data/icons/<name>.svg, read when first drawn; a null icon when there is no such
// file (a file that is no SVG draws nothing).
QIcon SvgIcon(const QString& name);

} // namespace pixlor::ui
