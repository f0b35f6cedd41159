// The links to a real C64: the serial worker and the network worker, each with its job and
// status lists. The window table makes one and hands it to every window that sends to the C64;
// the Transfer menu's commands (link/LinkCommands.h), made with the main window, start the
// workers and end them as they go.
#pragma once

#include <memory>
#include <string>

#include "link/SerialCom.h"
#include "link/TransferJobs.h"

namespace pixlor {

struct MachineState;
class CodenetThread;

class LinkSession {
public:
    LinkSession();
    ~LinkSession(); // ends both workers
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // Makes the job and status lists, then starts the two workers on them. The serial worker
    // reads the port and speed through `portOptions` each time a job opens the port; the
    // network worker sends to `networkAddress`. Workers already running are stopped first.
    void Start(const TransferLinkHooks& hooks, SerialPortSource portOptions, const std::string& networkAddress);
    // Tells each worker to end and waits for it, then frees the lists; nothing once stopped.
    void Stop();

    // The serial port and speed of the settings (both empty while the workers are not running).
    void PortOptions(std::string& port, std::string& speed) const;
    // The network worker's peer (nothing while it is not running).
    void SetNetworkAddress(const std::string& address);

    // The picture of `mode` (the mode box's index) to the serial or the network link; false
    // when the mode has no picture.
    bool SendPicture(const MachineState& m, int mode, bool network);
    // The registers to the serial link, as after a graphics-mode change.
    void QueueRegisterUpdate(const MachineState& m, int mode);
    // The background colour $D021 alone to the serial link.
    void QueueBackgroundUpdate(const MachineState& m, int mode);

    std::unique_ptr<SerialThread> SerialLink;
    std::unique_ptr<TransferJobList> SerialJobs;
    std::unique_ptr<TransferStatusList> SerialStatus;
    std::unique_ptr<CodenetThread> CodenetLink;
    std::unique_ptr<TransferJobList> CodenetJobs;
    std::unique_ptr<TransferStatusList> CodenetStatus;

private:
    SerialPortSource portOptions_;
};

} // namespace pixlor
