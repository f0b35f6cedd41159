#include "app/Application.h"

#include <QApplication>

#include "app/SlateStyle.h"

namespace pixlor::ui {

void SetUpApplication(QApplication& app)
{
    ApplySlateClassico(app);
    QApplication::setApplicationName("Pixlor");
}

} // namespace pixlor::ui
