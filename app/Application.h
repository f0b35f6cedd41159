// The application object's set-up before the first window: the look and the program's name.
#pragma once

#include <thread>

class QApplication;

namespace pixlor::app {

// Applies the visual style and names the application "Pixlor". Window captions stay exactly as
// each window sets them: no display name is set, since the platform would append it to every one.
void SetUpApplication(QApplication& app);

// Reads the system's font configuration on a thread of its own from construction on, so that
// it is ready when the first window measures its text; the application object's connection to
// the display runs meanwhile. Wait() (or the destructor) returns once it is read.
class FontConfigLoader {
public:
    FontConfigLoader();
    ~FontConfigLoader();
    FontConfigLoader(const FontConfigLoader&) = delete;
    FontConfigLoader& operator=(const FontConfigLoader&) = delete;
    void Wait();

private:
    std::thread thread_;
};

} // namespace pixlor::app
