// The built-in look "Slate Classico": Qt's Fusion style with a dark slate palette.
#pragma once

class QApplication;

namespace pixlor::app {
// Applies the look; answers false (and leaves the default look) when it cannot be applied.
bool ApplySlateClassico(QApplication& app);
}
