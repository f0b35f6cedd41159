// The application object's set-up before the first window: the look and the program's name.
#pragma once

class QApplication;

namespace pixlor::ui {

// Applies the visual style and names the application "Pixlor". Window captions stay exactly as
// each window sets them: no display name is set, since the platform would append it to every one.
void SetUpApplication(QApplication& app);

} // namespace pixlor::ui
