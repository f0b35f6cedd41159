/*
 * Speaks the network link's request-and-reply protocol over one UDP socket and runs transfer jobs
 * through it on a worker thread. The free functions form the datagram layer: Codenet_Open makes
 * the socket, Codenet_SetTarget fixes the peer, Codenet_Init ties a client to that peer, and
 * Codenet_Command sends the request held in a client's packet and waits for the matching reply.
 * Codenet_WriteMemory and Codenet_Execute fill in the payload before calling it. CodenetThread
 * owns one socket, peer and client, which only its worker uses; it takes a new peer address from
 * other threads under a lock and applies it at the start of the next job. Failing socket calls
 * leave a Windows Sockets code in the holder for the error message.
 */
#include "link/CodenetCom.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace pixlor {

// Looks errno up in a fixed table and gives its Windows Sockets code. An errno value the table
// lacks comes back unchanged, so WinsockErrorText shows the unknown text for it unless it happens
// to equal a listed code.
int SocketErrorCode(int error)
{
    static const struct {
        int error, code;
    } codes[] = {
        {EINTR, 10004},        {EACCES, 10013},       {EFAULT, 10014},       {EINVAL, 10022},
        {EAGAIN, 10035},       {EINPROGRESS, 10036},  {ENOTSOCK, 10038},     {EDESTADDRREQ, 10039},
        {EMSGSIZE, 10040},     {EOPNOTSUPP, 10045},   {EAFNOSUPPORT, 10047}, {EADDRNOTAVAIL, 10049},
        {ENETDOWN, 10050},     {ENETUNREACH, 10051},  {ENETRESET, 10052},    {ECONNABORTED, 10053},
        {ECONNRESET, 10054},   {ECONNREFUSED, 10054}, {ENOBUFS, 10055},      {ENOTCONN, 10057},
        {ESHUTDOWN, 10058},    {ETIMEDOUT, 10060},    {EHOSTUNREACH, 10065}, {EBADF, 10038},
    };
    for (const auto& c : codes)
        if (c.error == error)
            return c.code;
    return error;
}

namespace {

// Stores the translated code, the form that the error message and WinsockErrorText use, not the
// raw errno.
void SetLastError(CodenetSocket& holder, int error) { holder.LastError = SocketErrorCode(error); }

// A poll with a zero time-out, so the check never waits: true only while the cancel descriptor is
// readable, and never when there is none.
bool Cancelled(const CodenetSocket& holder)
{
    if (holder.CancelFd < 0)
        return false;
    pollfd p{holder.CancelFd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

} // namespace

int Codenet_Open(CodenetSocket& holder)
{
    // Connected is cleared with every open, since a new socket is not connected to any peer yet.
    holder.Socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    holder.Connected = false;
    // On failure the raw errno is returned while LastError gets its translated code. Socket stays
    // negative, so Codenet_Close and later sends treat it as unopened.
    if (holder.Socket < 0) {
        const int e = errno;
        SetLastError(holder, e);
        return e;
    }
    return 0;
}

void Codenet_Close(CodenetSocket& holder)
{
    // Only a valid descriptor is closed, and Socket is set to -1 afterwards, so calling this
    // again, or after a failed open, closes nothing twice.
    if (holder.Socket >= 0)
        close(holder.Socket);
    holder.Socket = -1;
    holder.Connected = false;
}

int Codenet_GetSocket(const CodenetSocket& holder) { return holder.Socket; }

bool Codenet_SetTarget(CodenetPeer& peer, CodenetSocket& holder, const std::string& address, uint16_t port)
{
    // The peer is reset as a whole first, so nothing of an earlier address survives. The port is
    // set even when the address is refused.
    peer = CodenetPeer{};
    peer.Holder = &holder;
    peer.Address.sin_family = AF_INET;
    peer.Address.sin_port = htons(port);
    // With AF_INET, inet_pton takes only dotted-decimal IPv4 text; host names and IPv6 text are
    // refused.
    if (inet_pton(AF_INET, address.c_str(), &peer.Address.sin_addr) != 1) {
        peer.Address.sin_family = AF_UNSPEC; // no peer: every send fails
        return false;
    }
    return true;
}

void Codenet_Init(CodenetClient& client, CodenetPeer& peer)
{
    // These are the same values as the struct's defaults, so a client that is initialised again
    // starts its sequence over.
    client.Peer = &peer;
    client.TimeoutMs = 2000;
    client.Sequence = 0x41;
}

bool Codenet_SendTo(CodenetPeer& peer, const uint8_t* buffer, size_t length)
{
    CodenetSocket& holder = *peer.Holder;
    // A peer whose address was refused carries AF_UNSPEC, so every send to it fails here with
    // EDESTADDRREQ.
    if (peer.Address.sin_family != AF_INET) {
        SetLastError(holder, EDESTADDRREQ);
        return false;
    }
    // Connected, the socket hears only the peer. A network that was down at start-up may be up
    // by now, so a failed connect is tried again with the next request.
    if (!holder.Connected) {
        if (connect(holder.Socket, reinterpret_cast<const sockaddr*>(&peer.Address), sizeof peer.Address) != 0) {
            SetLastError(holder, errno);
            return false;
        }
        holder.Connected = true;
    }
    // A datagram is sent whole or not at all: anything other than the full length counts as a
    // failure.
    if (send(holder.Socket, buffer, length, 0) != ssize_t(length)) {
        SetLastError(holder, errno);
        return false;
    }
    return true;
}

int Codenet_Receive(CodenetPeer& peer, uint8_t* buffer, size_t length, uint32_t timeoutMs, size_t& received,
                    sockaddr_in& from)
{
    CodenetSocket& holder = *peer.Holder;
    received = 0;
    // poll ignores a negative descriptor, so when there is no cancel descriptor only the socket is
    // watched.
    pollfd p[2] = {{holder.Socket, POLLIN, 0}, {holder.CancelFd, POLLIN, 0}};
    // The time-out is capped because poll takes an int.
    const int n = poll(p, 2, int(std::min<uint32_t>(timeoutMs, INT32_MAX)));
    // A poll error, a time-out and a cancel all give 0, so the caller treats them alike as no
    // reply. The cancel wins even when a datagram is also waiting.
    if (n <= 0 || p[1].revents || !p[0].revents)
        return 0;
    socklen_t fromLength = sizeof from;
    // Zeroed so that a sender the call does not fill in never looks like an AF_INET peer.
    std::memset(&from, 0, sizeof from);
    // MSG_DONTWAIT keeps the call from blocking if the datagram is gone by now. A longer datagram
    // is cut to length, so received is never more than length.
    const ssize_t got =
        recvfrom(holder.Socket, buffer, length, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) {
        SetLastError(holder, errno);
        return -1;
    }
    received = size_t(got);
    return 1;
}

int Codenet_ReplyResult(const uint8_t* reply, size_t length, uint8_t sequence)
{
    // Example: with sequence $42, the bytes CA 1F 42 01 give 1. The bytes CA 1F 41 01 (a reply to
    // the previous request) and CA 1F 42 02 both give -1. Bytes after the fourth are not looked
    // at.
    if (length < 4 || reply[0] != 0xCA || reply[1] != 0x1F || reply[2] != sequence || reply[3] >= 2)
        return -1;
    return reply[3];
}

int Codenet_Command(CodenetClient& client, uint8_t command, int payloadLength)
{
    CodenetPeer& peer = *client.Peer;
    // The sequence wraps from $FF to $00, so a reply to the request 256 before this one would
    // match again.
    client.Sequence = uint8_t(client.Sequence + 1);
    uint8_t* packet = client.Packet;
    packet[0] = 0xCA;
    packet[1] = 0x1F;
    packet[2] = client.Sequence;
    packet[3] = command;
    // The packet is 4 header bytes plus the payload, rounded up to an even length. A 2-byte
    // execute payload gives 7 & ~1 = 6, with no pad. A one-byte write (payload 5) gives 10, and
    // byte 9 is set to 0.
    const size_t length = size_t(payloadLength + 5) & ~size_t(1);
    if (length > size_t(payloadLength) + 4)
        packet[length - 1] = 0;
    if (!Codenet_SendTo(peer, packet, length))
        return -1;

    // Whatever arrives, the wait ends when the time-out has passed since the request went out.
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so datagrams that are ignored do not extend the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(client.TimeoutMs);
    for (;;) {
        // The remainder is rounded up, so a wait with under a millisecond left still polls once
        // instead of ending at once.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || Cancelled(*peer.Holder))
            return -1;
        uint8_t reply[CodenetReplyMax];
        size_t received;
        sockaddr_in from;
        const int r = Codenet_Receive(peer, reply, sizeof reply, uint32_t(left), received, from);
        if (r == 0)
            return -1; // nothing within the time-out
        // A failed receive does not end the wait; the loop tries again until the deadline.
        if (r < 0)
            continue;
        if (from.sin_family != AF_INET || from.sin_addr.s_addr != peer.Address.sin_addr.s_addr ||
            from.sin_port != peer.Address.sin_port)
            continue; // not from the peer
        // A well-formed datagram with a stale sequence gives -1 here, so it falls through and the
        // wait goes on.
        const int result = Codenet_ReplyResult(reply, received, client.Sequence);
        if (result >= 0)
            return result;
    }
}

int Codenet_WriteMemory(CodenetClient& client, uint16_t address, uint16_t length, const uint8_t* data)
{
    // At most 150 data bytes fit the packet after its 8 header and payload-header bytes. A longer
    // request sends nothing.
    if (length > CodenetMaxData)
        return -1;
    uint8_t* packet = client.Packet;
    // The address and the length go big-endian into payload bytes 0 to 3, and the data follows
    // from packet byte 8.
    packet[4] = uint8_t(address >> 8);
    packet[5] = uint8_t(address & 0xFF);
    packet[6] = uint8_t(length >> 8);
    packet[7] = uint8_t(length & 0xFF);
    if (length > 0)
        std::memcpy(packet + 8, data, length);
    // The payload is the 4 address and length bytes plus the data.
    return Codenet_Command(client, CodenetWriteMemory, length + 4);
}

int Codenet_Execute(CodenetClient& client, uint16_t address)
{
    client.Packet[4] = uint8_t(address >> 8);
    client.Packet[5] = uint8_t(address & 0xFF);
    return Codenet_Command(client, CodenetExecute, 2);
}

CodenetThread::CodenetThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks,
                             std::string peerAddress, uint16_t port)
    : TransferThread(jobs, status, std::move(hooks)), peerAddress_(std::move(peerAddress)), port_(port)
{
    // The socket and the cancel descriptor are set up before Start, so the worker never sees a
    // half-made holder.
    OpenConnection();
    Start();
}

CodenetThread::~CodenetThread()
{
    // The thread is stopped before the socket is closed, so no job is still using it.
    Stop();
    CloseConnection();
}

void CodenetThread::OpenConnection()
{
    // No message when the socket cannot be opened: the sends fail then.
    Codenet_Open(holder_);
    // The thread's stop descriptor serves as the cancel descriptor, so a stop ends any reply wait
    // at once.
    holder_.CancelFd = StopFd();
    // The result is ignored: a refused address shows up later as failing sends.
    Codenet_SetTarget(peer_, holder_, peerAddress_, port_);
    Codenet_Init(client_, peer_);
}

void CodenetThread::CloseConnection() { Codenet_Close(holder_); }

void CodenetThread::SetPeerAddress(const std::string& address)
{
    const std::lock_guard lock(peerLock_);
    // An unchanged address is not flagged, so the worker keeps its connected socket.
    if (address == peerAddress_)
        return;
    peerAddress_ = address;
    peerChanged_ = true;
}

std::string CodenetThread::PeerAddress()
{
    const std::lock_guard lock(peerLock_);
    return peerAddress_;
}

void CodenetThread::UpdatePeer()
{
    // The address is copied under the lock and applied outside it, so a caller of SetPeerAddress
    // is never held up by socket work.
    std::string address;
    {
        const std::lock_guard lock(peerLock_);
        if (!peerChanged_)
            return;
        peerChanged_ = false;
        address = peerAddress_;
    }
    Codenet_SetTarget(peer_, holder_, address, port_);
    holder_.Connected = false; // the socket connects to the new peer with the next request
}

int CodenetThread::RunJob(const TransferJob& job, std::atomic<int32_t>* progress)
{
    // The peer is taken only here, between jobs, so a change never affects a job that is already
    // running.
    UpdatePeer();
    return TransferThread::RunJob(job, progress);
}

int32_t CodenetThread::WriteBlock(uint16_t start, const uint8_t* data, uint16_t length, std::atomic<int32_t>* progress)
{
    // Example: 300 bytes go out as requests of 128, 128 and 44 bytes to start, start+128 and
    // start+256, and progress is set to 128, 256 and then 300. A zero length sends nothing and
    // succeeds.
    int offset = 0;
    while (offset < length) {
        // A cancel takes effect between requests. The request in flight is waited out, or ended
        // early by a stop.
        if (JobCancelled())
            return -1; // given up on: no message
        const int count = std::min(length - offset, CodenetChunk);
        // Only a missing reply or a failed send counts as a failure; a reply result of 0 and one
        // of 1 are both taken as written.
        if (Codenet_WriteMemory(client_, uint16_t(start + offset), uint16_t(count), data + offset) < 0) {
            const int code = holder_.LastError;
            // The message gives the number of bytes still unwritten, the block's start address,
            // and the last socket error code with its text.
            Message("Error", Format("Error was when I tried to write %i bytes to 0x%x (WSAGetLastError(): %i)\n%s",
                                    length - offset, start, code, WinsockErrorText(code).c_str()));
            // Cleared so that a later failure with no socket error does not show this code again.
            holder_.LastError = 0;
            return -1;
        }
        offset += count;
        *progress = offset;
    }
    return 0;
}

int32_t CodenetThread::PokeByte(uint16_t address, uint8_t value)
{
    std::atomic<int32_t> progress{0};
    // Sends one byte through the block path, with a progress counter that nothing reads, so it
    // gets the same cancel and error handling as a block write.
    return WriteBlock(address, &value, 1, &progress);
}

int32_t CodenetThread::Jump(uint16_t address)
{
    if (Codenet_Execute(client_, address) < 0) {
        // Unlike a failed write, this message shows no socket code.
        Message("Error", "C64 did not acknowledge jump request!\n");
        return -1;
    }
    return 0;
}

std::string CodenetThread::WinsockErrorText(int code)
{
    static const struct {
        int code;
        const char* text;
    } texts[] = {
        {10004, "The (blocking) call was canceled through WSACancelBlockingCall."},
        {10013, "The requested address is a broadcast address, but the appropriate flag was not set."},
        {10014, "The buf or to parameters are not part of the user address space, or the tolen argument is too small."},
        {10022, "An unknown flag was specified, or MSG_OOB was specified for a socket with SO_OOBINLINE enabled."},
        {10035, "The socket is marked as nonblocking and the requested operation would block."},
        {10036, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback function."},
        {10038, "The descriptor is not a socket."},
        {10039, "A destination address is required."},
        {10040, "The socket is message oriented, and the message is larger than the maximum supported by the underlying transport."},
        {10045, "MSG_OOB was specified, but the socket is not stream style such as type SOCK_STREAM, out-of-band data is not supported in the communication domain associated with this socket, or the socket is unidirectional and supports only receive operations."},
        {10047, "Addresses in the specified family cannot be used with this socket."},
        {10049, "The specified address is not available from the local machine."},
        {10050, "The network subsystem has failed."},
        {10051, "The network cannot be reached from this host at this time."},
        {10052, "The connection has been broken due to the remote host resetting"},
        {10053, "The virtual circuit was terminated due to a time-out or other failure. The application should close the socket as it is no longer usable."},
        {10054, "The virtual circuit was reset by the remote side executing a \"hard\" or \"abortive\" close. For UPD sockets, the remote host was unable to deliver a previously sent UDP datagram and responded with a \"Port Unreachable\" ICMP packet. The application should close the socket as it is no longer usable."},
        {10055, "No buffer space is available."},
        {10057, "The socket is not connected (connection-oriented sockets only)"},
        {10058, "The socket has been shut down; it is not possible to sendto on a socket after shutdown has been invoked with how set to SD_SEND or SD_BOTH."},
        {10060, "The connection has been dropped, because of a network failure or because the system on the other end went down without notice."},
        {10065, "The remote host cannot be reached from this host at this time."},
        {10093, "A successful WSAStartup must occur before using this function."},
    };
    // Codes not in the table, including any errno value that SocketErrorCode passed through
    // unchanged, get the fixed unknown text.
    for (const auto& t : texts)
        if (t.code == code)
            return t.text;
    return "Unknown / Undefined error";
}

} // namespace pixlor
