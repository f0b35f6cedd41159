#include "link/LinkSession.h"

#include <utility>

#include "link/CodenetCom.h"
#include "link/PictureTransfer.h"

namespace pixlor {

LinkSession::LinkSession() = default;

LinkSession::~LinkSession() { Stop(); }

void LinkSession::Start(const TransferLinkHooks& hooks, SerialPortSource portOptions, const std::string& networkAddress)
{
    Stop(); // workers already running end first
    portOptions_ = std::move(portOptions);
    // The lists exist before the threads that read them start.
    SerialJobs = std::make_unique<TransferJobList>();
    SerialStatus = std::make_unique<TransferStatusList>();
    SerialLink =
        std::make_unique<SerialThread>(SerialJobs.get(), SerialStatus.get(), hooks,
                                       [this](std::string& port, std::string& speed) { PortOptions(port, speed); });
    CodenetJobs = std::make_unique<TransferJobList>();
    CodenetStatus = std::make_unique<TransferStatusList>();
    CodenetLink = std::make_unique<CodenetThread>(CodenetJobs.get(), CodenetStatus.get(), hooks, networkAddress);
}

void LinkSession::Stop()
{
    // Each thread ends before the lists it reads go.
    SerialLink.reset();
    SerialJobs.reset();
    SerialStatus.reset();
    CodenetLink.reset();
    CodenetJobs.reset();
    CodenetStatus.reset();
    portOptions_ = nullptr;
}

void LinkSession::PortOptions(std::string& port, std::string& speed) const
{
    if (portOptions_)
        portOptions_(port, speed);
}

void LinkSession::SetNetworkAddress(const std::string& address)
{
    if (CodenetLink)
        CodenetLink->SetPeerAddress(address);
}

bool LinkSession::SendPicture(const MachineState& m, int mode, bool network)
{
    return network ? QueueLiveUpdate(m, LiveUpdate::Picture, mode, CodenetJobs.get(), CodenetStatus.get())
                   : QueueLiveUpdate(m, LiveUpdate::Picture, mode, SerialJobs.get(), SerialStatus.get());
}

void LinkSession::QueueRegisterUpdate(const MachineState& m, int mode)
{
    QueueLiveUpdate(m, LiveUpdate::Registers, mode, SerialJobs.get(), SerialStatus.get());
}

void LinkSession::QueueBackgroundUpdate(const MachineState& m, int mode)
{
    QueueLiveUpdate(m, LiveUpdate::Background, mode, SerialJobs.get(), SerialStatus.get());
}

} // namespace pixlor
