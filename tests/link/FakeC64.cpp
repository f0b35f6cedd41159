/*
 * Stands in for the C64 at the far end of the serial and UDP links, with small helpers for
 * waiting, logging and clocks. FakeSerialC64 opens a pseudo-terminal and runs a worker (Run) that
 * polls the master side and an eventfd. Every byte it reads goes into wire_ and then into Take,
 * which parses 'A'-prefixed commands: B takes a block into Mem, C answers from Mem through
 * SendRead, and D records a jump. Test-thread calls only set atomics and write the eventfd, so the
 * worker acts at once instead of after its 100 ms poll. FakeUdpC64 polls a loopback datagram
 * socket in the same way, records each request and hands it to the responder on its own thread.
 */
#include "FakeC64.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace pixlor::test {

// Polls pred every 5 ms. Once past the limit it checks pred one last time, so an event that lands
// during the final sleep still counts as in time.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until)
            return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Returns a copy taken under the lock, so a test can inspect the log while link threads keep
// adding to it.
std::vector<LinkMessage> MessageLog::Messages()
{
    const std::lock_guard lock(lock_);
    return messages_;
}

void MessageLog::Add(const std::string& caption, const std::string& text)
{
    const std::lock_guard lock(lock_);
    messages_.push_back({caption, text});
}

TransferLinkHooks MessageLog::Hooks(std::function<int64_t()> seconds)
{
    TransferLinkHooks hooks;
    // The hook captures this, so the log must outlive every link that holds these hooks.
    hooks.ShowMessage = [this](const std::string& caption, const std::string& text) { Add(caption, text); };
    hooks.Seconds = std::move(seconds);
    return hooks;
}

void PortSetting::Set(const std::string& port, const std::string& rate)
{
    const std::lock_guard lock(lock_);
    port_ = port;
    rate_ = rate;
}

std::function<void(std::string&, std::string&)> PortSetting::Source()
{
    // Reads both values under one lock, so a concurrent Set never yields the port of one call with
    // the rate of another; the lambda captures this.
    return [this](std::string& port, std::string& rate) {
        const std::lock_guard lock(lock_);
        port = port_;
        rate = rate_;
    };
}

std::function<int64_t()> RacingClock()
{
    // fetch_add returns the old value, so successive readings are 1000, 1001, 1002 and so on; the
    // shared_ptr keeps the counter alive in every copy of the function.
    auto now = std::make_shared<std::atomic<int64_t>>(1000);
    return [now] { return now->fetch_add(1); };
}

std::function<int64_t()> RacingClockOnThisThread()
{
    auto now = std::make_shared<std::atomic<int64_t>>(1000);
    return [now, owner = std::this_thread::get_id()] {
        // The owner is the thread that called this function; every other thread always reads 1000.
        return std::this_thread::get_id() == owner ? now->fetch_add(1) : int64_t(1000);
    };
}

std::function<int64_t()> RacingClockElsewhere()
{
    auto now = std::make_shared<std::atomic<int64_t>>(1000);
    return [now, owner = std::this_thread::get_id()] {
        return std::this_thread::get_id() != owner ? now->fetch_add(1) : int64_t(1000);
    };
}

namespace {
void Wake(int fd)
{
    // Adds 1 to the eventfd counter only to make a poll return; the worker that wakes reads the
    // counter back to zero.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
}
} // namespace

// ---------------------------------------------------------------- serial

FakeSerialC64::FakeSerialC64()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    path_ = name;
    // The terminal side is set raw with cfmakeraw, which turns off echo and line editing, so bytes
    // pass unchanged in both directions.
    terminal_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    tcgetattr(terminal_, &t);
    cfmakeraw(&t);
    tcsetattr(terminal_, TCSANOW, &t);
    // The master is nonblocking, so the drain loop in Run and the writes in Send and SendRead
    // return instead of blocking on an empty or full line.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

FakeSerialC64::~FakeSerialC64()
{
    // stop_ is set before the wake-up so that Run leaves its poll at once; the join comes before
    // the closes because the worker uses these descriptors.
    stop_ = true;
    Wake(wake_);
    thread_.join();
    close(terminal_);
    // master_ is already -1 after HangUp.
    if (master_ >= 0)
        close(master_);
    close(wake_);
}

void FakeSerialC64::SetMode(Mode mode)
{
    mode_ = mode;
    Wake(wake_);
}

void FakeSerialC64::LimitReplies(size_t bytes) { replyLimit_ = bytes; }

bool FakeSerialC64::EndAnswer(Mode next)
{
    // Switching to Answer ends a SilentReads hold, so SendRead writes the rest of the answer. The
    // wait ends when Take has returned from SendRead; the mode becomes next even if the wait timed
    // out.
    SetMode(Mode::Answer);
    const bool ended = WaitUntil([&] { return !answering_; });
    SetMode(next);
    return ended;
}

void FakeSerialC64::PauseAnswer(size_t afterBytes)
{
    // resumeAt_ is reset first so that an old resume time cannot end the new pause; the next
    // SendRead claims pauseAfter_ with exchange.
    resumeAt_ = std::chrono::steady_clock::time_point::max();
    pauseAfter_ = afterBytes;
}

void FakeSerialC64::ResumeAnswer(std::chrono::milliseconds in)
{
    resumeAt_ = std::chrono::steady_clock::now() + in;
    Wake(wake_);
}

void FakeSerialC64::ResumeAnswerFor(size_t bytes)
{
    resumeFor_ = bytes;
    Wake(wake_);
}

void FakeSerialC64::Restart()
{
    // The worker performs the reset at the top of its loop; an answer or command under way stops
    // because its loops check restart_.
    restart_ = true;
    Wake(wake_);
    WaitUntil([&] { return !restart_; });
}

void FakeSerialC64::StallAfter(size_t bytes)
{
    // Zero stalls at once; otherwise Run caps each read at takeLimit_ and stalls when the count
    // reaches zero.
    if (bytes == 0)
        SetMode(Mode::Stalled);
    else
        takeLimit_ = bytes;
}

SerialOutputQueue FakeSerialC64::OutputQueue(std::function<size_t()> written)
{
    // Makes Restart keep the unread bytes on the line, since they stand for the PC's queue.
    lineIsPcQueue_ = true;
    return {[this, written = std::move(written)](int, int& queued) {
                // Bytes the link wrote minus bytes the C64 has read. For example, 100 written and
                // 60 on the wire gives 40 queued.
                queued = int(written() - Wire().size());
                return 0;
            },
            [this](int) {
                if (master_ >= 0)
                    tcflush(master_, TCIFLUSH);
            }};
}

size_t FakeSerialC64::Unread() const
{
    int n = 0;
    // FIONREAD counts the bytes waiting on the master; the result is 0 after a hang-up or on
    // failure.
    return master_ >= 0 && ioctl(master_, FIONREAD, &n) == 0 && n > 0 ? size_t(n) : 0;
}

std::vector<FakeSerialC64::BlockWrite> FakeSerialC64::Writes()
{
    const std::lock_guard lock(lock_);
    return writes_;
}

void FakeSerialC64::HangUp()
{
    hangUp_ = true;
    Wake(wake_);
    WaitUntil([&] { return hungUp_.load(); });
}

void FakeSerialC64::Send(const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // When the line is full, it waits up to 20 ms for room and tries again; it returns only
        // when every byte is written.
        const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += size_t(n);
        } else {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 20);
        }
    }
}

std::vector<uint8_t> FakeSerialC64::Wire()
{
    const std::lock_guard lock(lock_);
    return wire_;
}

void FakeSerialC64::ClearWire()
{
    const std::lock_guard lock(lock_);
    wire_.clear();
}

bool FakeSerialC64::WaitForWire(size_t bytes)
{
    return WaitUntil([&] { return Wire().size() >= bytes; });
}

bool FakeSerialC64::WaitForBlockedWriter()
{
    // Our own terminal side shares the line with the writer's: when it cannot be written to,
    // no write gets through until someone reads. (While answering, a fast writer fills the line
    // for moments too.)
    return WaitUntil([&] {
        pollfd p{terminal_, POLLOUT, 0};
        // poll with timeout 0 returns 0 when the terminal side cannot take another byte.
        return mode_ == Mode::Stalled && poll(&p, 1, 0) == 0;
    });
}

std::vector<uint16_t> FakeSerialC64::Jumps()
{
    const std::lock_guard lock(lock_);
    return jumps_;
}

void FakeSerialC64::Run()
{
    while (!stop_) {
        if (hangUp_ && !hungUp_) {
            // The worker closes the master itself, so the close never races with its own poll or
            // read. poll ignores the negative descriptor that replaces it.
            close(master_);
            master_ = -1;
            hungUp_ = true;
        }
        if (restart_) {
            // What reaches a C64 while it is reset and its program started again is lost.
            uint8_t lost[4096];
            // Relies on the nonblocking master: read returns -1 once the line is empty, which ends
            // the drain.
            while (master_ >= 0 && !lineIsPcQueue_ && read(master_, lost, sizeof lost) > 0) {
            }
            command_.clear();
            dataLeft_ = 0;
            waitingFor_ = 0;
            // A restart also drops any pending pause.
            pauseAfter_ = SIZE_MAX;
            resumeAt_ = std::chrono::steady_clock::time_point::max();
            paused_ = false;
            restart_ = false;
        }
        const bool reading = mode_ != Mode::Stalled && !hungUp_;
        // While Stalled, the master entry asks for no events, so bytes pile up on the line; the
        // eventfd still wakes the loop.
        pollfd p[2] = {{master_, short(reading ? POLLIN : 0), 0}, {wake_, POLLIN, 0}};
        poll(p, 2, 100);
        if (p[1].revents) {
            uint64_t n;
            // Drains the eventfd counter so the next poll blocks again.
            [[maybe_unused]] const ssize_t r = read(wake_, &n, sizeof n);
        }
        if (!reading || !(p[0].revents & POLLIN))
            continue;
        uint8_t buffer[4096];
        // The cap makes StallAfter exact: after StallAfter(10) a read takes at most 10 bytes, and
        // once 10 are taken the mode turns Stalled. At line speed each read takes at most 64
        // bytes.
        const ssize_t got = read(master_, buffer, std::min<size_t>(lineSpeed_ ? 64 : sizeof buffer, takeLimit_));
        if (got > 0 && takeLimit_ != SIZE_MAX && (takeLimit_ -= size_t(got)) == 0) {
            takeLimit_ = SIZE_MAX;
            mode_ = Mode::Stalled;
        }
        // Bytes after a restart are dropped, from both the wire and the parser, as lost in the
        // reset.
        for (ssize_t i = 0; i < got && !restart_; ++i) {
            {
                const std::lock_guard lock(lock_);
                wire_.push_back(buffer[i]);
            }
            // Take may run a whole answer through SendRead on this thread, so nothing is read from
            // the line meanwhile.
            Take(buffer[i]);
        }
        if (lineSpeed_ && got > 0) {
            pollfd w{wake_, POLLIN, 0};
            // A pause of 10 ms, cut short by any wake-up, gives about 64 bytes per 10 ms.
            poll(&w, 1, 10);
        }
    }
}

void FakeSerialC64::Take(uint8_t byte)
{
    if (dataLeft_ > 0) {
        {
            const std::lock_guard lock(MemLock);
            // Data bytes of a B block go straight into Mem; writeAt_ wraps from 0xFFFF to 0.
            Mem[writeAt_] = byte;
        }
        writeAt_ = uint16_t(writeAt_ + 1);
        waitingFor_ = --dataLeft_;
        return;
    }
    command_.push_back(byte);
    // A command must start with 'A'; any other byte is dropped, so the parser resynchronises on
    // junk.
    if (command_[0] != 'A') {
        command_.clear();
        return;
    }
    if (command_.size() < 2)
        return;
    const uint8_t kind = command_[1];
    // D is 'A' 'D' and a little-endian address. B and C add a start after the first address, which
    // is the end. For example, 'A' 'B' 00 10 00 08 announces 0x800 bytes for 0x0800 to 0x1000.
    const size_t need = kind == 'D' ? 4 : 6;
    if (kind != 'B' && kind != 'C' && kind != 'D') {
        command_.clear();
        return;
    }
    if (command_.size() < need)
        return;
    const uint16_t first = uint16_t(command_[2] | command_[3] << 8);
    if (kind == 'D') {
        const std::lock_guard lock(lock_);
        jumps_.push_back(first);
    } else {
        const uint16_t start = uint16_t(command_[4] | command_[5] << 8);
        if (kind == 'B') {
            {
                const std::lock_guard lock(lock_);
                writes_.push_back({start, first});
            }
            writeAt_ = start;
            // The subtraction wraps: start 0xFF00 and end 0x0100 give 0x200 bytes. When end equals
            // start, no data follows and the next byte begins a command.
            dataLeft_ = uint16_t(first - start);
            waitingFor_ = dataLeft_;
        } else {
            answering_ = true;
            SendRead(start, first);
            answering_ = false;
        }
    }
    command_.clear();
}

void FakeSerialC64::SendRead(uint16_t start, uint16_t end)
{
    std::vector<uint8_t> bytes;
    {
        const std::lock_guard lock(MemLock);
        // Copies from start up to end, not including end, wrapping at 0xFFFF and capped by
        // replyLimit_. The replyExtra_ bytes follow from end on, masked so they also wrap.
        for (uint16_t a = start; a != end && bytes.size() < replyLimit_; ++a)
            bytes.push_back(Mem[a]);
        for (size_t i = 0, a = end; i < replyExtra_; ++i, ++a)
            bytes.push_back(Mem[a & 0xFFFF]);
    }
    // Waits for ms milliseconds or until woken (a change of mode).
    const auto rest = [&](std::chrono::milliseconds ms) {
        pollfd p{wake_, POLLIN, 0};
        if (poll(&p, 1, int(ms.count())) > 0) {
            uint64_t woken;
            [[maybe_unused]] const ssize_t r = read(wake_, &woken, sizeof woken);
        }
    };
    // The exchange means only this answer takes the pause; a PauseAnswer call made later applies
    // to the next answer.
    size_t pauseAt = pauseAfter_.exchange(SIZE_MAX);
    size_t sent = 0;
    while (sent < bytes.size() && !stop_ && !hangUp_ && !restart_) {
        if (sent == pauseAt) {
            pauseAt = SIZE_MAX;
            paused_ = true;
            // Sleeps in slices of at most 100 ms, woken by any Wake. ceil keeps a remainder under
            // 1 ms from becoming a zero-length busy wait.
            for (auto now = std::chrono::steady_clock::now();
                 now < resumeAt_.load() && resumeFor_ == 0 && !stop_ && !hangUp_ && !restart_;
                 now = std::chrono::steady_clock::now())
                rest(std::min(std::chrono::ceil<std::chrono::milliseconds>(resumeAt_.load() - now),
                              std::chrono::milliseconds(100)));
            // ResumeAnswerFor sets the next pause that many bytes further on.
            if (const size_t more = resumeFor_.exchange(0); more > 0)
                pauseAt = sent + more;
            paused_ = false;
            continue;
        }
        const Mode mode = mode_;
        if (mode == Mode::SilentReads) {
            // Holds the rest of the answer, checking again every 100 ms or on a wake-up.
            rest(std::chrono::milliseconds(100));
            continue;
        }
        size_t chunk = mode == Mode::Slow ? 1 : bytes.size() - sent;
        if (pauseAt != SIZE_MAX)
            chunk = std::min(chunk, pauseAt - sent);
        const ssize_t n = write(master_, bytes.data() + sent, chunk);
        if (n > 0) {
            sent += size_t(n);
            answered_ += size_t(n);
            if (mode == Mode::Slow)
                rest(byteInterval_);
        } else {
            // The line is full, so it waits up to 20 ms for room or for a wake-up.
            pollfd p[2] = {{master_, POLLOUT, 0}, {wake_, POLLIN, 0}};
            poll(p, 2, 20);
        }
    }
}

// ---------------------------------------------------------------- network

namespace {
int LoopbackSocket(uint16_t* port)
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads back the one it chose.
    a.sin_port = 0;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("no loopback socket");
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    if (port)
        *port = ntohs(a.sin_port);
    return s;
}
} // namespace

uint16_t ClosedUdpPort()
{
    uint16_t port = 0;
    // The socket is closed as soon as its port is known, which leaves a port on the loopback
    // address with no listener.
    close(LoopbackSocket(&port));
    return port;
}

FakeUdpC64::FakeUdpC64()
{
    socket_ = LoopbackSocket(&port_);
    stranger_ = LoopbackSocket(nullptr);
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // By default each request gets an Ack with result 0.
    responder_ = [](FakeUdpC64& c64, const Request& r) { c64.Reply(r, Ack(r)); };
    thread_ = std::thread([this] { Run(); });
}

FakeUdpC64::~FakeUdpC64()
{
    stop_ = true;
    Wake(wake_);
    thread_.join();
    close(socket_);
    close(stranger_);
    close(wake_);
}

void FakeUdpC64::SetResponder(Responder r)
{
    const std::lock_guard lock(lock_);
    responder_ = std::move(r);
}

std::vector<uint8_t> FakeUdpC64::Ack(const Request& to, uint8_t result)
{
    // The sequence byte is the third byte of the request, or 0 if the request is shorter.
    return {0xCA, 0x1F, to.Bytes.size() > 2 ? to.Bytes[2] : uint8_t(0), result};
}

void FakeUdpC64::Reply(const Request& to, const std::vector<uint8_t>& bytes)
{
    sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to.From), sizeof to.From);
}

void FakeUdpC64::ReplyFromStranger(const Request& to, const std::vector<uint8_t>& bytes)
{
    sendto(stranger_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to.From), sizeof to.From);
}

std::vector<FakeUdpC64::Request> FakeUdpC64::Requests()
{
    const std::lock_guard lock(lock_);
    return requests_;
}

bool FakeUdpC64::WaitForRequests(size_t count)
{
    return WaitUntil([&] { return Requests().size() >= count; });
}

void FakeUdpC64::Run()
{
    while (!stop_) {
        pollfd p[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
        poll(p, 2, 100);
        if (!(p[0].revents & POLLIN))
            continue;
        Request r;
        // Datagrams longer than 2048 bytes are cut to that size. MSG_DONTWAIT keeps a readiness
        // report with nothing to read from blocking the loop.
        r.Bytes.resize(2048);
        socklen_t len = sizeof r.From;
        const ssize_t got = recvfrom(socket_, r.Bytes.data(), r.Bytes.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&r.From), &len);
        if (got < 0)
            continue;
        r.Bytes.resize(size_t(got));
        Responder respond;
        {
            const std::lock_guard lock(lock_);
            requests_.push_back(r);
            // The responder is copied under the lock and called outside it, so it may call
            // Requests, Reply or SetResponder without deadlock. A responder set meanwhile applies
            // from the next request.
            respond = responder_;
        }
        if (respond)
            respond(*this, r);
    }
}

} // namespace pixlor::test
