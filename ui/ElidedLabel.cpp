/*
 * A QLabel that paints its text cut at the right with "..." to fit its width, while both size
 * hints report width 0 so the text never widens a layout.
 */
#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace pixlor::ui {

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent)
{
    // The Ignored horizontal policy lets layouts shrink the label below its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

QSize TElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QString TElidedLabel::shownText() const
{
    // Margins on both sides come off the width, matching the rectangle paintEvent draws into.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace pixlor::ui
