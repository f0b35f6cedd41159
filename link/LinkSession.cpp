/*
 * LinkSession keeps two links, serial and network, each made of a worker and its own job and
 * status lists. Start builds the lists before the workers that read them, and Stop ends the
 * workers before freeing the lists. Every queue, watch and cancel call first picks the matching
 * worker and lists through Ends. When there is no worker, the call answers -1, Missing, Failed or
 * 0, or does nothing. The three live-update calls hand their lists to QueueLiveUpdate, and two of
 * them always use the serial link.
 */
#include "link/LinkSession.h"

#include <mutex>
#include <utility>

#include "link/CodenetCom.h"
#include "link/PictureTransfer.h"

namespace pixlor {

LinkSession::LinkSession() = default;

LinkSession::~LinkSession() { Stop(); }

void LinkSession::Start(const TransferLinkHooks& hooks, SerialPortSource portOptions, const std::string& networkAddress)
{
    // Calling Start twice must not leave old workers reading lists that are about to be replaced,
    // so any running links end first.
    Stop(); // links already running end first
    // The source is stored before the serial worker exists, because that worker can call
    // PortOptions as soon as it runs.
    portOptions_ = std::move(portOptions);
    // The lists exist before the threads that read them start.
    serialJobs_ = std::make_unique<TransferJobList>();
    serialStatus_ = std::make_unique<TransferStatusList>();
    // The worker gets a lambda back into this session, not the source itself, so every port
    // opening reads the current portOptions_. The session must outlive the worker, and the
    // destructor's Stop ensures that.
    serialLink_ =
        std::make_unique<SerialThread>(serialJobs_.get(), serialStatus_.get(), hooks,
                                       [this](std::string& port, std::string& speed) { PortOptions(port, speed); });
    codenetJobs_ = std::make_unique<TransferJobList>();
    codenetStatus_ = std::make_unique<TransferStatusList>();
    codenetLink_ = std::make_unique<CodenetThread>(codenetJobs_.get(), codenetStatus_.get(), hooks, networkAddress);
}

void LinkSession::Stop()
{
    // Each thread ends before the lists it reads go.
    serialLink_.reset();
    // The lists are freed only after the worker that reads them has been reset.
    serialJobs_.reset();
    serialStatus_.reset();
    codenetLink_.reset();
    codenetJobs_.reset();
    codenetStatus_.reset();
    // Cleared only after the serial worker is gone, since that worker reads it through
    // PortOptions.
    portOptions_ = nullptr;
}

TransferEnds LinkSession::Ends(LinkName link) const
{
    // Any name other than Network selects the serial trio.
    if (link == LinkName::Network)
        return {codenetLink_.get(), codenetJobs_.get(), codenetStatus_.get()};
    return {serialLink_.get(), serialJobs_.get(), serialStatus_.get()};
}

void LinkSession::PortOptions(std::string& port, std::string& speed) const
{
    if (portOptions_)
        portOptions_(port, speed);
}

void LinkSession::SetSerialPortSource(SerialPortSource source)
{
    if (serialLink_)
        serialLink_->SetPortSource(std::move(source));
}

void LinkSession::SetNetworkAddress(const std::string& address)
{
    if (codenetLink_)
        codenetLink_->SetPeerAddress(address);
}

std::string LinkSession::NetworkAddress() const { return codenetLink_ ? codenetLink_->PeerAddress() : std::string(); }

int32_t LinkSession::QueueWrite(LinkName link, uint16_t address, const uint8_t* data, int32_t length)
{
    const TransferEnds e = Ends(link);
    // A null worker means the links are stopped, so nothing is queued and -1 is returned.
    // Otherwise the static call puts the job straight onto the chosen lists.
    return e.Thread ? TransferThread::QueueWrite(address, data, length, JobKind::WriteBlock, e.Jobs, e.Status) : -1;
}

int32_t LinkSession::QueueRead(LinkName link, uint16_t address, std::shared_ptr<std::vector<uint8_t>> buffer)
{
    const TransferEnds e = Ends(link);
    return e.Thread ? TransferThread::QueueRead(address, std::move(buffer), e.Jobs, e.Status) : -1;
}

int32_t LinkSession::QueuePoke(LinkName link, uint16_t address, uint8_t value)
{
    const TransferEnds e = Ends(link);
    return e.Thread ? TransferThread::QueuePoke(address, value, JobKind::PokeByte, e.Jobs, e.Status) : -1;
}

int32_t LinkSession::QueueJump(LinkName link, uint16_t address)
{
    const TransferEnds e = Ends(link);
    return e.Thread ? TransferThread::QueueJump(address, e.Jobs, e.Status) : -1;
}

JobEnd LinkSession::StateOf(LinkName link, int32_t handle) const
{
    const TransferEnds e = Ends(link);
    // This answers Missing when stopped, whereas PollJob and WaitForJob answer Failed.
    return e.Thread ? e.Thread->StateOf(handle) : JobEnd::Missing;
}

int32_t LinkSession::Progress(LinkName link, int32_t handle) const
{
    const TransferEnds e = Ends(link);
    return e.Thread ? e.Thread->GetProgress(handle) : 0;
}

std::optional<JobWatch> LinkSession::WatchJob(LinkName link, int32_t handle) const
{
    const TransferEnds e = Ends(link);
    if (!e.Thread)
        return std::nullopt;
    return JobWatch(*e.Thread, handle);
}

JobEnd LinkSession::PollJob(LinkName link, JobWatch& watch) const
{
    const TransferEnds e = Ends(link);
    return e.Thread ? watch.Poll(*e.Thread) : JobEnd::Failed;
}

JobEnd LinkSession::WaitForJob(LinkName link, int32_t handle) const
{
    const TransferEnds e = Ends(link);
    return e.Thread ? e.Thread->WaitForJob(handle) : JobEnd::Failed;
}

void LinkSession::CancelJob(LinkName link, int32_t handle) const
{
    if (const TransferEnds e = Ends(link); e.Thread)
        e.Thread->CancelJob(handle);
}

void LinkSession::TimeOutJob(LinkName link, int32_t handle) const
{
    if (const TransferEnds e = Ends(link); e.Thread)
        e.Thread->TimeOutJob(handle);
}

bool LinkSession::TimedOut(LinkName link, int32_t handle) const
{
    const TransferEnds e = Ends(link);
    return e.Thread && e.Thread->TimedOut(handle);
}

void LinkSession::SetAutoFree(LinkName link, int32_t handle) const
{
    if (const TransferEnds e = Ends(link); e.Thread)
        e.Thread->SetAutoFree(handle);
}

size_t LinkSession::QueuedJobs(LinkName link) const
{
    const TransferEnds e = Ends(link);
    if (!e.Jobs)
        return 0;
    // The worker takes jobs from Items on its own thread, so the count is read under the list's
    // lock.
    const std::lock_guard lock(e.Jobs->Lock);
    return e.Jobs->Items.size();
}

size_t LinkSession::StatusEntries(LinkName link) const
{
    const TransferEnds e = Ends(link);
    return e.Status ? e.Status->Count() : 0;
}

bool LinkSession::SendPicture(const MachineState& m, int mode, LinkName link)
{
    const TransferEnds e = Ends(link);
    // The answer is QueueLiveUpdate's, passed on unchanged.
    return QueueLiveUpdate(m, LiveUpdate::Picture, mode, e.Jobs, e.Status);
}

void LinkSession::QueueRegisterUpdate(const MachineState& m, int mode)
{
    const TransferEnds e = Ends(LinkName::Serial);
    // The queue result is dropped, and nobody waits for this job.
    QueueLiveUpdate(m, LiveUpdate::Registers, mode, e.Jobs, e.Status);
}

void LinkSession::QueueBackgroundUpdate(const MachineState& m, int mode)
{
    const TransferEnds e = Ends(LinkName::Serial);
    QueueLiveUpdate(m, LiveUpdate::Background, mode, e.Jobs, e.Status);
}

} // namespace pixlor
