#include "ui/ListPopup.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

namespace pixlor::ui {

namespace {

// The application's base style, asking for a list instead of a menu. One for every such box,
// owned by the application.
class ListPopupStyle final : public QProxyStyle {
public:
    explicit ListPopupStyle(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* TheListPopupStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // The application's style may itself be a proxy (the program's look is one): its base
        // names the style that draws.
        const QStyle* app = QApplication::style();
        while (const auto* proxy = qobject_cast<const QProxyStyle*>(app))
            app = proxy->baseStyle();
        style = new ListPopupStyle(app ? QStyleFactory::create(app->name()) : nullptr);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void UseListPopup(QComboBox* box) { box->setStyle(TheListPopupStyle()); }

} // namespace pixlor::ui
