// Stand-ins for a real C64 at the far end of a link, for the link tests: one on a
// pseudo-terminal answering the serial commands, one on 127.0.0.1 answering the datagrams.
// Plus a recorder for the links' messages and a clock that tests can run fast.
#pragma once

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "link/SerialCom.h"
#include "link/TransferJobs.h"

namespace pixlor::test {

// Waits until pred holds; answers pred(). The limit only keeps a broken test from hanging: it
// lies far beyond what any awaited event takes, loaded or not.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(30));

struct LinkMessage {
    std::string Caption, Text;
    bool operator==(const LinkMessage&) const = default;
};
inline void PrintTo(const LinkMessage& m, std::ostream* os) { *os << m.Caption << ": " << m.Text; }

// Collects what the links show, from any thread.
class MessageLog {
public:
    std::vector<LinkMessage> Messages();
    TransferLinkHooks Hooks(std::function<int64_t()> seconds = {});
    void Add(const std::string& caption, const std::string& text);

private:
    std::mutex lock_;
    std::vector<LinkMessage> messages_;
};

// The port name and speed a serial link opens, as the settings would hand them over.
class PortSetting {
public:
    PortSetting(std::string port, std::string rate) : port_(std::move(port)), rate_(std::move(rate)) {}
    void Set(const std::string& port, const std::string& rate);
    std::function<void(std::string&, std::string&)> Source();

private:
    std::mutex lock_;
    std::string port_, rate_;
};

// A clock that moves only when the test moves it; left alone it stands still, so that no
// time-out of a link ever fires and only the events a test waits for end a job.
class SettableClock {
public:
    std::function<int64_t()> Clock() const
    {
        return [now = now_] { return now->load(); };
    }
    void Advance(int64_t seconds) { *now_ += seconds; }

private:
    std::shared_ptr<std::atomic<int64_t>> now_ = std::make_shared<std::atomic<int64_t>>(1000);
};

// A clock that moves one second each time it is read: six readings make a time-out.
std::function<int64_t()> RacingClock();
// The same on the thread that makes it; on every other thread (a link's worker) it stands
// still. A waiter on this thread then gives up on a job before the link does.
std::function<int64_t()> RacingClockOnThisThread();
// The other way round: it races on every other thread and stands on this one. The link then
// gives up on a job before a waiter on this thread does.
std::function<int64_t()> RacingClockElsewhere();

// The C64 end of a serial cable: the far side of a pseudo-terminal. It keeps the terminal side
// open itself (in raw mode) so that the line never hangs up between jobs (HangUp does).
// Like the transfer program of a real C64 it knows nothing of a job given up on at the PC's end:
// a block it has begun it finishes, sending the whole answer of a read (however long it pauses
// on the way) and taking every data byte of a write before it looks at the next command; while
// it sends an answer it reads nothing from the line.
class FakeSerialC64 {
public:
    enum class Mode {
        Answer,      // takes every command and answers reads from Mem
        SilentReads, // busy: takes every command, but holds the answers (and the rest of one
                     // under way) until the mode changes
        Stalled,     // reads nothing from the line at all (an answer under way goes on)
        Slow,        // answers reads one byte at a time, a pause after each (SetByteInterval)
    };
    FakeSerialC64();
    ~FakeSerialC64();

    const std::string& Path() const { return path_; }
    void SetMode(Mode mode);
    // Answers reads with at most this many bytes and never sends the rest: a C64 that gave up on
    // its block, unlike the transfer program.
    void LimitReplies(size_t bytes);
    // The pause after each byte of a slow answer; in another mode the rest goes at once.
    void SetByteInterval(std::chrono::milliseconds interval) { byteInterval_ = interval; }
    // The next answer stops once it has sent `afterBytes` bytes (a busy C64), until ResumeAnswer
    // says when it goes on: `in` from the call. Paused() is true meanwhile.
    void PauseAnswer(size_t afterBytes);
    void ResumeAnswer(std::chrono::milliseconds in);
    // A paused answer goes on for so many bytes, then pauses again.
    void ResumeAnswerFor(size_t bytes);
    bool Paused() const { return paused_; }
    // The transfer program is started again, as a user does on the real C64: an answer under
    // way is never finished, a block write it was taking is forgotten, and what reached the
    // line meanwhile is lost (unless the line stands for the PC's output queue: OutputQueue).
    // Then it waits for a command.
    void Restart();
    // Takes so many bytes more from the line, then reads nothing (Stalled).
    void StallAfter(size_t bytes);
    // The port's output queue for a link to this C64: the bytes on the line that the C64 has not
    // read stand for what the PC's driver still holds (a pseudo-terminal reports none of its
    // own), so dropping the queue drops them and a restart of the C64 keeps them. `written`
    // answers how many bytes the link has written so far (since ClearWire): the line shows
    // bytes to its reader a moment after the write, so the queue is counted from the writes.
    SerialOutputQueue OutputQueue(std::function<size_t()> written);
    // Reads what the PC sends at 64 bytes per 10 ms, about the speed of the line, instead of
    // as fast as it comes.
    void ReadAtLineSpeed(bool on) { lineSpeed_ = on; }
    // Answers each read with this many bytes more than it asked for.
    void AddToReplies(size_t bytes) { replyExtra_ = bytes; }
    // Puts bytes on the line unasked, as a C64 that goes on sending; answers when they are all
    // written.
    void Send(const std::vector<uint8_t>& bytes);
    // The bytes of answers written to the line so far.
    size_t Answered() const { return answered_; }
    // Sends the rest of an answer under way at once and waits until it has gone; the mode then
    // becomes `next`.
    bool EndAnswer(Mode next);
    // The data bytes the C64 still waits for to finish the block write it is taking (0 between
    // commands).
    size_t WaitingFor() const { return waitingFor_; }
    // The bytes on the line that the C64 has not read yet.
    size_t Unread() const;
    struct BlockWrite {
        uint16_t Start, End;
        bool operator==(const BlockWrite&) const = default;
    };
    // The block writes the C64 has begun, in order.
    std::vector<BlockWrite> Writes();
    // The far end of the line closes, as a cable pulled out: the link's side hangs up. Only the
    // destructor may follow.
    void HangUp();

    std::vector<uint8_t> Wire();   // every byte the line brought so far
    void ClearWire();
    bool WaitForWire(size_t bytes);
    // Waits until whoever writes to the line has to wait for good: the fake is Stalled and the
    // line holds all it can take. Answers whether it came to that in time.
    bool WaitForBlockedWriter();
    std::vector<uint16_t> Jumps();
    std::array<uint8_t, 65536> Mem{};
    std::mutex MemLock;

private:
    void Run();
    void Take(uint8_t byte);
    void SendRead(uint16_t start, uint16_t end);

    int master_ = -1, terminal_ = -1, wake_ = -1;
    std::string path_;
    std::mutex lock_;
    std::vector<uint8_t> wire_;
    std::vector<uint16_t> jumps_;
    std::vector<BlockWrite> writes_;
    std::atomic<Mode> mode_{Mode::Answer};
    std::atomic<size_t> replyLimit_{SIZE_MAX};
    std::atomic<size_t> replyExtra_{0};
    std::atomic<size_t> answered_{0};
    std::atomic<bool> answering_{false};
    std::atomic<std::chrono::milliseconds> byteInterval_{std::chrono::milliseconds(10)};
    std::atomic<size_t> pauseAfter_{SIZE_MAX};
    std::atomic<std::chrono::steady_clock::time_point> resumeAt_{std::chrono::steady_clock::time_point::max()};
    std::atomic<bool> paused_{false};
    std::atomic<size_t> resumeFor_{0};
    std::atomic<bool> restart_{false};
    std::atomic<size_t> takeLimit_{SIZE_MAX};
    std::atomic<bool> lineIsPcQueue_{false};
    std::atomic<bool> lineSpeed_{false};
    std::atomic<bool> hangUp_{false}, hungUp_{false};
    std::atomic<bool> stop_{false};
    // Command parser.
    std::vector<uint8_t> command_;
    size_t dataLeft_ = 0;
    std::atomic<size_t> waitingFor_{0};
    uint16_t writeAt_ = 0;
    std::thread thread_;
};

// The C64 end of the network link: a UDP socket on 127.0.0.1.
class FakeUdpC64 {
public:
    struct Request {
        std::vector<uint8_t> Bytes;
        sockaddr_in From{};
    };
    // How to answer a request; the default answers $CA $1F sequence 0.
    using Responder = std::function<void(FakeUdpC64& c64, const Request& request)>;

    FakeUdpC64();
    ~FakeUdpC64();
    uint16_t Port() const { return port_; }
    // A responder runs on the fake's own thread; one that loops ends when this turns true.
    void SetResponder(Responder r);
    bool Stopping() const { return stop_; }

    // Sends bytes to where the request came from, from the C64's socket.
    void Reply(const Request& to, const std::vector<uint8_t>& bytes);
    // The same from another socket of 127.0.0.1: a sender that is not the C64.
    void ReplyFromStranger(const Request& to, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> Ack(const Request& to, uint8_t result = 0);

    std::vector<Request> Requests();
    bool WaitForRequests(size_t count);

private:
    void Run();

    int socket_ = -1, stranger_ = -1, wake_ = -1;
    uint16_t port_ = 0;
    std::mutex lock_;
    std::vector<Request> requests_;
    Responder responder_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A UDP port on 127.0.0.1 that nobody listens on.
uint16_t ClosedUdpPort();

} // namespace pixlor::test
