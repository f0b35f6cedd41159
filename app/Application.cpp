/*
 * Styles and names the application, and runs the font configuration set-up on a thread of its own
 * that Wait or the destructor joins.
 */
#include "app/Application.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include "app/SlateStyle.h"

namespace pixlor::app {

void SetUpApplication(QApplication& app)
{
    ApplySlateClassico(app);
    QApplication::setApplicationName("Pixlor");
}

FontConfigLoader::FontConfigLoader() : thread_([] { FcInit(); }) {}

FontConfigLoader::~FontConfigLoader() { Wait(); }

void FontConfigLoader::Wait()
{
    // Only the first call joins; later calls return at once.
    if (thread_.joinable())
        thread_.join();
}

} // namespace pixlor::app
