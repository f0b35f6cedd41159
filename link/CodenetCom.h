// The network link: runs transfer jobs as UDP datagrams to a network interface of a real C64,
// one request and one short reply at a time. It writes memory (in requests of at most 128
// bytes), writes single bytes and starts code; it cannot read.
//
// Request: $CA $1F sequence command payload..., rounded up to an even length with a 0 byte.
//   command 4, write memory: address high, address low, length high, length low, 1-150 bytes
//   command 6, execute:      address high, address low
// Reply (at most 8 bytes are read): $CA $1F sequence result (0 or 1).
#pragma once

#include <netinet/in.h>

#include <mutex>
#include <string>

#include "link/TransferJobs.h"

namespace pixlor {

constexpr uint16_t CodenetPort = 6462;

constexpr int CodenetWriteMemory = 4;
constexpr int CodenetExecute = 6;
constexpr int CodenetMaxData = 150;   // the most one write-memory request carries
constexpr int CodenetChunk = 128;     // what a block write puts in each request
constexpr size_t CodenetReplyMax = 8; // the most of a reply that is read

// The socket holder.
struct CodenetSocket {
    int Socket = -1;   // -1 when it could not be opened
    bool Connected = false;
    int LastError = 0; // the last failing socket call's error, as a Windows Sockets code
    int CancelFd = -1; // readable when waits must end at once (the thread is told to end)
};

struct CodenetPeer {
    CodenetSocket* Holder = nullptr;
    sockaddr_in Address{};
};

struct CodenetClient {
    CodenetPeer* Peer = nullptr;
    uint32_t TimeoutMs = 2000; // how long a request waits for its reply
    uint8_t Sequence = 0x41;   // incremented before each request: the first carries $42
    uint8_t Packet[4 + 4 + CodenetMaxData + 1] = {}; // the request being built
};

// The datagram layer.
int Codenet_Open(CodenetSocket& holder); // 0, or the error
void Codenet_Close(CodenetSocket& holder);
int Codenet_GetSocket(const CodenetSocket& holder);
// The peer for a dotted IPv4 address; false when the text is not one.
bool Codenet_SetTarget(CodenetPeer& peer, CodenetSocket& holder, const std::string& address, uint16_t port);
void Codenet_Init(CodenetClient& client, CodenetPeer& peer);
bool Codenet_SendTo(CodenetPeer& peer, const uint8_t* buffer, size_t length);
// 1 = a datagram was received (its length in received, its sender in from), 0 = nothing within
// the time-out (or the wait was cut off), -1 = the receive failed.
int Codenet_Receive(CodenetPeer& peer, uint8_t* buffer, size_t length, uint32_t timeoutMs, size_t& received,
                    sockaddr_in& from);
// The result (0 or 1) of a reply to the request with this sequence number, or -1 when the
// datagram is no such reply.
int Codenet_ReplyResult(const uint8_t* reply, size_t length, uint8_t sequence);
// Sends the request in the client's packet and waits for its reply: the reply's result, or -1.
// Datagrams that are not the reply are ignored; the wait never outlasts the client's time-out.
int Codenet_Command(CodenetClient& client, uint8_t command, int payloadLength);
int Codenet_WriteMemory(CodenetClient& client, uint16_t address, uint16_t length, const uint8_t* data);
int Codenet_Execute(CodenetClient& client, uint16_t address);

// The Windows Sockets code for an errno value (the codes the messages show).
int SocketErrorCode(int error);

class CodenetThread : public TransferThread {
public:
    // Opens the socket towards peerAddress:port (a dotted IPv4 address; anything else makes
    // every send fail), then starts the thread.
    CodenetThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks, std::string peerAddress,
                  uint16_t port = CodenetPort);
    ~CodenetThread() override;

    // The network link copies the bytes of every job, reads included.
    static int32_t QueueWrite(uint16_t address, const uint8_t* data, int32_t length, JobKind type,
                              TransferJobList* jobs, TransferStatusList* status, bool autoFree = false,
                              uint32_t batch = 0)
    {
        GuardProcessorPort(type, address, data, length);
        return Queue(address, data, length, type, jobs, status, autoFree, true, nullptr, batch);
    }

    static std::string WinsockErrorText(int code);

    // Another peer address for the jobs that start from now on (any thread); the port stays.
    void SetPeerAddress(const std::string& address);
    std::string PeerAddress();

    // Before the first job only: how long a request waits for its reply.
    void SetReplyTimeout(uint32_t ms) { client_.TimeoutMs = ms; }
    int Socket() const { return Codenet_GetSocket(holder_); }

protected:
    // Block operations (worker thread): 0 on success, -1 on failure (after a message). There is
    // no read.
    int RunJob(const TransferJob& job, std::atomic<int32_t>* progress) override;
    int32_t WriteBlock(uint16_t start, const uint8_t* data, uint16_t length, std::atomic<int32_t>* progress) override;
    int32_t PokeByte(uint16_t address, uint8_t value) override;
    int32_t Jump(uint16_t address) override;

private:
    void OpenConnection();
    void CloseConnection();

    // Takes a peer address set since the last job (worker thread).
    void UpdatePeer();

    std::mutex peerLock_;
    std::string peerAddress_;   // guarded by peerLock_
    bool peerChanged_ = false;  // guarded by peerLock_
    uint16_t port_;
    CodenetSocket holder_;
    CodenetPeer peer_;
    CodenetClient client_;
};

} // namespace pixlor
