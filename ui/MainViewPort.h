// What the other windows ask of the main window's view: centring, its size, the graphics mode
// and the text tool. The main window implements it; the window table hands it to each window
// that needs it, so that no window reaches for the main window itself.
#pragma once

#include <cstdint>

namespace pixlor {

class MainViewPort {
public:
    // An editor wrote $D011/$D016 and the registers already hold `mode`: the mode box shows it
    // and every view is refreshed, without rewriting the registers from the box.
    virtual void GfxModeSynced(int mode) = 0;
    // A file was loaded into memory and its loader set the registers to graphics mode `mode`:
    // the mode box shows it (-1: left as it is), the live-update link gets the registers, then
    // every view is refreshed once.
    virtual void MachineLoaded(int mode) = 0;
    // The graphics mode chosen in the mode box (what transfers and exports use).
    virtual int SelectedGfxMode() const = 0;
    // The view centred on picture pixel (x, y) of the 320 x 200 picture.
    virtual void CentreViewOn(int x, int y) = 0;
    // The view's size in display pixels.
    virtual int ViewWidth() const = 0;
    virtual int ViewHeight() const = 0;
    // The text tool types screen code `code` at its cursor.
    virtual void TypeChar(uint8_t code) = 0;

protected:
    ~MainViewPort() = default;
};

} // namespace pixlor
