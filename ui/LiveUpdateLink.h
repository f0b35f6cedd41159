// What a window that edits the machine tells the real C64 while live updates ("Activate
// interactive updates") are on. The Transfer menu's commands (link/LinkCommands.h) implement it
// and keep the flag; the window table hands it to each window that sends live updates.
#pragma once

namespace pixlor {

class LiveUpdateLink {
public:
    // What goes to the real C64 at once.
    enum class Change {
        Picture,    // the whole picture (after a clear)
        Registers,  // the registers (after a mode change, a load or a typed register value)
        Background, // the background colour $D021 alone
    };

    // An edit ended: while live updates are on, the transfer timer starts again and the current
    // picture goes to the real C64 when it runs out; otherwise nothing.
    virtual void EditEnded() = 0;
    // While live updates are on, `what` goes to the real C64 now, in the main view's chosen mode;
    // otherwise nothing.
    virtual void LiveUpdate(Change what) = 0;

protected:
    ~LiveUpdateLink() = default;
};

} // namespace pixlor
