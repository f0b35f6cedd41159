// The links to a real C64: the serial link and the network link, each a worker with its job and
// status lists, which the session keeps to itself. The window table makes one and hands it to
// every window that sends to the C64; those windows queue jobs on a named link and watch them
// through the session. The Transfer menu's commands (link/LinkCommands.h), made with the main
// window, start the links and stop them as they go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/SerialCom.h"
#include "link/TransferJobs.h"

namespace pixlor {

struct MachineState;
class CodenetThread;

// The links of a session: the serial cable and the network (UDP datagrams).
enum class LinkName { Serial, Network };

class LinkSession {
public:
    LinkSession();
    ~LinkSession(); // stops both links
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // Makes the job and status lists, then starts the two workers on them. The serial worker
    // reads the port and speed through `portOptions` each time a job opens the port; the
    // network worker sends to `networkAddress`. Links already running are stopped first.
    void Start(const TransferLinkHooks& hooks, SerialPortSource portOptions, const std::string& networkAddress);
    // Tells each worker to end and waits for it, then frees the lists; nothing once stopped.
    void Stop();
    // Between Start and Stop.
    bool Running() const { return serialLink_ != nullptr; }

    // The serial port and speed of the settings (both empty while the links are not running).
    void PortOptions(std::string& port, std::string& speed) const;
    // Where the serial worker finds its port and speed for the jobs that open the port from now
    // on, in place of the settings (any thread); nothing while the links are not running.
    void SetSerialPortSource(SerialPortSource source);
    // The network link's peer (nothing, or empty, while the links are not running).
    void SetNetworkAddress(const std::string& address);
    std::string NetworkAddress() const;

    // Queue operations: each answers the job's handle on that link, or -1 when the links are
    // not running (nothing is queued then, and a wait for -1 fails at once). The network link
    // cannot read: a read queued on it fails when it runs. A write block below $0002 loses the
    // bytes meant for $0000 and $0001; a write and a poke copy their bytes.
    int32_t QueueWrite(LinkName link, uint16_t address, const uint8_t* data, int32_t length);
    // Reads the buffer's size of bytes into the buffer, which the job holds on to until it ends.
    int32_t QueueRead(LinkName link, uint16_t address, std::shared_ptr<std::vector<uint8_t>> buffer);
    // One byte to an address.
    int32_t QueuePoke(LinkName link, uint16_t address, uint8_t value);
    // Starts code at the address. Nobody waits for a jump: its status entry goes once it is done.
    int32_t QueueJump(LinkName link, uint16_t address);

    // Watching a job by its handle (link/TransferJobs.h says what each answers); a handle that
    // names no job, or a link that is not running, has a missing job with no progress.
    JobEnd StateOf(LinkName link, int32_t handle) const;
    int32_t Progress(LinkName link, int32_t handle) const;
    // A watch on a job that must not block its waiter; none while the links are not running.
    std::optional<JobWatch> WatchJob(LinkName link, int32_t handle) const;
    // One look through the watch: JobEnd::Succeeded, JobEnd::Failed, JobEnd::TimedOut or JobEnd::Running; JobEnd::Failed
    // while the links are not running.
    JobEnd PollJob(LinkName link, JobWatch& watch) const;
    // Blocks until the job is done or stalls, then frees its entry: JobEnd::Succeeded, JobEnd::TimedOut or
    // JobEnd::Failed (at once while the links are not running).
    JobEnd WaitForJob(LinkName link, int32_t handle) const;
    // Gives up on a job: it is not run, or cut off, and ends failed; its entry stays.
    void CancelJob(LinkName link, int32_t handle) const;
    // Gives up on a job that made no progress for the stall time: as CancelJob, but the link
    // says the transfer timed out, as when its own clock runs out first.
    void TimeOutJob(LinkName link, int32_t handle) const;
    // The job ended failed because the line fell silent (whichever clock noticed).
    bool TimedOut(LinkName link, int32_t handle) const;
    // Frees the job's status entry once the job is done (at once when it is done already).
    void SetAutoFree(LinkName link, int32_t handle) const;
    // The jobs a link has not run yet, and the status entries it keeps (0 while not running).
    size_t QueuedJobs(LinkName link) const;
    size_t StatusEntries(LinkName link) const;

    // The picture of `mode` (the mode box's index) to a link; false when the mode has no
    // picture.
    bool SendPicture(const MachineState& m, int mode, LinkName link);
    // The registers to the serial link, as after a graphics-mode change.
    void QueueRegisterUpdate(const MachineState& m, int mode);
    // The background colour $D021 alone to the serial link.
    void QueueBackgroundUpdate(const MachineState& m, int mode);

private:
    friend struct LinkSessionParts; // the link's own tests look at the parts themselves

    // The worker of a link and its lists; all null while the links are not running.
    TransferEnds Ends(LinkName link) const;

    std::unique_ptr<SerialThread> serialLink_;
    std::unique_ptr<TransferJobList> serialJobs_;
    std::unique_ptr<TransferStatusList> serialStatus_;
    std::unique_ptr<CodenetThread> codenetLink_;
    std::unique_ptr<TransferJobList> codenetJobs_;
    std::unique_ptr<TransferStatusList> codenetStatus_;
    SerialPortSource portOptions_;
};

} // namespace pixlor
