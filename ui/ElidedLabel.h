// A one-line label whose text never sets its width: a text longer than the label ends in "...".
// text() keeps the whole text.
#pragma once

#include <QLabel>

namespace pixlor::ui {

class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as it shows in the label's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace pixlor::ui
