#include "link/SerialCom.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace pixlor {

std::string SerialDevicePath(const std::string& portName)
{
    if (portName.size() > 3 && portName.size() <= 6 && strncasecmp(portName.c_str(), "COM", 3) == 0) {
        int n = 0;
        for (size_t i = 3; i < portName.size(); ++i) {
            if (portName[i] < '0' || portName[i] > '9')
                return {};
            n = n * 10 + (portName[i] - '0');
        }
        return n >= 1 ? "/dev/ttyS" + std::to_string(n - 1) : std::string();
    }
    if (!portName.empty() && portName[0] == '/')
        return portName;
    return {};
}

bool SerialSpeed(const std::string& rate, speed_t& speed)
{
    static const struct {
        const char* text;
        speed_t speed;
    } rates[] = {
        {"50", B50},           {"75", B75},           {"110", B110},         {"134", B134},
        {"150", B150},         {"200", B200},         {"300", B300},         {"600", B600},
        {"1200", B1200},       {"1800", B1800},       {"2400", B2400},       {"4800", B4800},
        {"9600", B9600},       {"19200", B19200},     {"38400", B38400},     {"57600", B57600},
        {"115200", B115200},   {"230400", B230400},   {"460800", B460800},   {"500000", B500000},
        {"576000", B576000},   {"921600", B921600},   {"1000000", B1000000}, {"1152000", B1152000},
        {"1500000", B1500000}, {"2000000", B2000000}, {"2500000", B2500000}, {"3000000", B3000000},
        {"3500000", B3500000}, {"4000000", B4000000},
    };
    for (const auto& r : rates)
        if (rate == r.text) {
            speed = r.speed;
            return true;
        }
    return false;
}

SerialOutputQueue SystemOutputQueue()
{
    return {[](int fd, int& queued) { return ioctl(fd, TIOCOUTQ, &queued) == 0 ? 0 : errno; },
            [](int fd) { tcflush(fd, TCOFLUSH); }};
}

SerialThread::SerialThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks,
                           SerialPortSource source, SerialOutputQueue queue)
    : TransferThread(jobs, status, std::move(hooks)), source_(std::move(source)), queue_(std::move(queue))
{
    Start();
}

SerialThread::~SerialThread()
{
    Stop();
    ReleasePort(); // kept open while bytes of a block may still come
}

void SerialThread::SetPortSource(SerialPortSource source)
{
    const std::lock_guard lock(portLock_);
    source_ = std::move(source);
}

int OpenTerminal(const std::string& path)
{
    // Only a character device is opened at all: a file, a FIFO or a socket named as the port
    // is never touched.
    struct stat before{};
    if (stat(path.c_str(), &before) != 0 || !S_ISCHR(before.st_mode))
        return -1;
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Still the device looked at (the name may have been replaced meanwhile), and a terminal;
    // then ours alone: no other program (nor a second link) may write to the line while a job
    // runs.
    struct stat after{};
    const bool ok = fstat(fd, &after) == 0 && S_ISCHR(after.st_mode) && after.st_rdev == before.st_rdev &&
                    isatty(fd) && flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SerialThread::OpenPort()
{
    gone_ = false;
    const uint32_t batch = RunningBatch();
    if (batch != 0 && batch == failedBatch_)
        return false; // said once for the whole batch
    SerialPortSource source;
    {
        const std::lock_guard lock(portLock_);
        source = source_;
    }
    std::string name, rate;
    if (source)
        source(name, rate);
    if (SerialPortHandle >= 0 && (name != openName_ || rate != openRate_)) {
        // Another port now: what may still come on the old line is no longer ours to count.
        ReleasePort();
        owed_ = 0;
    }
    if (SerialPortHandle < 0) {
        owed_ = 0;
        takenAsRestarted_ = false;
        const std::string path = SerialDevicePath(name);
        speed_t speed = B0;
        const int fd = path.empty() || !SerialSpeed(rate, speed) ? -1 : OpenTerminal(path);
        bool ok = fd >= 0 && tcgetattr(fd, &SerialSavedTimeouts) == 0;
        if (ok) {
            savedValid_ = true;
            // Raw 8N1, no flow control; reads return what has arrived (the waits are ours).
            termios raw = SerialSavedTimeouts;
            cfmakeraw(&raw);
            raw.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
            raw.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
            raw.c_cflag |= CS8 | CLOCAL | CREAD;
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            ok = cfsetispeed(&raw, speed) == 0 && cfsetospeed(&raw, speed) == 0 &&
                 tcsetattr(fd, TCSANOW, &raw) == 0;
        }
        if (fd >= 0) {
            SerialPortHandle = fd;
            openName_ = name;
            openRate_ = rate;
        }
        if (!ok) {
            ReleasePort();
            failedBatch_ = batch;
            Message("Error", "Error trying to init com port");
            return false;
        }
        failedBatch_ = 0;
        lastMoved_ = Now(); // a line just opened has been silent for no time
    }
    if (!TakeOwedBytes()) {
        ClosePort();
        return false;
    }
    return true;
}

bool SerialThread::TakeOwedBytes()
{
    uint8_t scrap[4096];
    while (owed_ > 0) {
        // Once the line has been quiet, a job only takes what came meanwhile.
        const bool quiet = LineQuiet();
        size_t n = 0;
        if (!ReadBytes(scrap, std::min(owed_, sizeof scrap), n, quiet ? 0 : 100)) {
            if (WaiterTimedOut())
                SayTimedOut(TimedOutText());
            return false;
        }
        if (n > 0) {
            // The time after the read: the bytes came no earlier.
            lastMoved_ = lastOwed_ = Now();
            takenAsRestarted_ = false; // it was only pausing
            owed_ -= n;
            CountOwedTaken(n);
        } else if (quiet) {
            return true; // the rest may still come: the job counts on it
        }
    }
    // Whatever else arrived while no job ran (bytes a C64 sent after its answer) is no answer to
    // this job's request.
    tcflush(SerialPortHandle, TCIFLUSH);
    return true;
}

void SerialThread::ClosePort()
{
    if (gone_) {
        ReleasePort();
        owed_ = 0;
    } else if (owed_ == 0 || Stopping()) {
        ReleasePort();
    }
}

void SerialThread::ReleasePort()
{
    const int fd = SerialPortHandle;
    SerialPortHandle = -1;
    if (fd < 0)
        return;
    // What a job has sent is gone already, or was given up on after the user was told; what is
    // still queued when the port is given up goes unsent (a close would wait for it).
    if (owed_ > 0 || gone_ || Stopping())
        queue_.Drop(fd);
    tcflush(fd, TCIFLUSH);
    if (savedValid_)
        tcsetattr(fd, TCSANOW, &SerialSavedTimeouts);
    savedValid_ = false;
    ioctl(fd, TIOCNXCL);
    close(fd); // also drops the lock
}

SerialThread::PortWait SerialThread::WaitPort(short events, int ms, bool mayGiveUp)
{
    pollfd p[2] = {{SerialPortHandle, events, 0}, {StopFd(), POLLIN, 0}};
    const int n = poll(p, 2, ms);
    if (Stopping() || (mayGiveUp && JobCancelled()))
        return PortWait::GivenUp;
    if (n > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        return PortWait::Gone;
    return n > 0 && p[0].revents ? PortWait::Ready : PortWait::Nothing;
}

void SerialThread::LineFailed(const char* caption, const std::string& text)
{
    failedBatch_ = RunningBatch();
    Message(caption, text);
}

void SerialThread::SayTimedOut(const std::string& text)
{
    MarkTimedOut();
    LineFailed("INFO", text);
}

bool SerialThread::LineGone()
{
    if (!gone_) {
        gone_ = true;
        if (!JobCancelled())
            LineFailed("Error", "The com port is gone (the line hung up)");
    }
    return false;
}

bool SerialThread::WriteFailed(int error)
{
    if (error == EIO || error == ENXIO || error == ENODEV)
        return LineGone();
    LineFailed("INFO", Format("Error %i: Write failed\n%s", error, SystemErrorText(error).c_str()));
    return false;
}

SerialThread::Wrote SerialThread::WriteBytes(const uint8_t* buffer, size_t count, size_t& written, bool mayGiveUp)
{
    written = 0;
    for (;;) {
        // Read before the write: whoever sees the bytes on the line sees them moved no later.
        const int64_t at = Now();
        const ssize_t n = write(SerialPortHandle, buffer, count);
        if (n > 0) {
            written = size_t(n);
            lastMoved_ = at;
            return Wrote::Moved;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            WriteFailed(errno);
            return Wrote::Failed;
        }
        if (Silent(TransferStallSeconds))
            return Wrote::Stalled; // the line takes nothing
        switch (WaitPort(POLLOUT, 100, mayGiveUp)) {
        case PortWait::GivenUp:
            return Wrote::GivenUp;
        case PortWait::Gone:
            LineGone();
            return Wrote::Failed;
        default:
            break;
        }
    }
}

bool SerialThread::ReadBytes(uint8_t* buffer, size_t count, size_t& read, int waitMs)
{
    read = 0;
    switch (WaitPort(POLLIN, waitMs, true)) {
    case PortWait::GivenUp:
        return false;
    case PortWait::Gone:
        return LineGone();
    case PortWait::Nothing:
        return true;
    case PortWait::Ready:
        break;
    }
    const ssize_t n = ::read(SerialPortHandle, buffer, count);
    if (n > 0) {
        read = size_t(n);
        return true;
    }
    if (n == 0)
        return LineGone(); // readable, yet nothing to read: the line hung up
    const int e = errno;
    if (e == EAGAIN || e == EINTR)
        return true;
    if (e == EIO || e == ENXIO || e == ENODEV)
        return LineGone();
    LineFailed("INFO", Format("Error %i: Read failed\n%s", e, SystemErrorText(e).c_str()));
    return false;
}

bool SerialThread::Receive(uint8_t* buffer, size_t length, std::atomic<int32_t>* progress)
{
    // The C64 may first send the rest of earlier answers (it only paused); then the whole is
    // those bytes and this answer, whose bytes are the last ones. A C64 whose program was
    // started again answers at once and sends no more: this answer is the first bytes, and the
    // line stays quiet after them. Once a fetch found so, the next ones take that for given and
    // only look whether more than their own bytes come.
    const size_t owed = owed_;
    const size_t whole = owed + length;
    bool quick = owed > 0 && takenAsRestarted_;
    std::vector<uint8_t> last(owed > 0 ? length : 0); // the last `length` bytes seen, round
    uint8_t scrap[4096];
    size_t got = 0;
    const auto cutOff = [&] {
        owed_ = whole - got; // may all still come
        lastOwed_ = lastMoved_;
        takenAsRestarted_ = false;
    };
    const auto timedOut = [&] {
        cutOff();
        SayTimedOut(got == 0 && owed == 0
                        ? TimedOutText()
                        : TimedOutText() + ": the C64 did not finish the block it had begun. If its transfer "
                                           "program was started again, the next transfer starts afresh.");
        return false;
    };
    while (got < whole) {
        uint8_t* into = got < length ? buffer + got : scrap;
        const size_t want = got < length ? length - got : std::min(whole - got, sizeof scrap);
        size_t n = 0;
        if (!ReadBytes(into, want, n)) {
            if (WaiterTimedOut())
                return timedOut();
            cutOff();
            return false;
        }
        if (n > 0) {
            const int64_t at = Now(); // after the read: the bytes came no owed
            lastMoved_ = at;
            for (size_t i = 0; i < n && !last.empty(); ++i)
                last[(got + i) % length] = into[i];
            const size_t ownBefore = std::min(got, length);
            got += n;
            if (owed > 0 && (!quick || got > length)) {
                // Owed bytes: more than this answer shows the C64 paused.
                lastOwed_ = at;
                quick = takenAsRestarted_ = false;
            }
            const size_t own = std::min(got, length);
            CountOwedTaken(n - (own - ownBefore));
            *progress = int32_t(own);
        } else if (owed > 0 && got == length && (quick || Silent(SerialQuietSeconds))) {
            // Answered at once, and no more came (a whole read's wait, or the quiet time for the
            // first such answer). If the C64 only paused, all it owed still comes, then this answer.
            owed_ = whole - got;
            takenAsRestarted_ = true;
            return true;
        } else if (Silent(TransferStallSeconds)) {
            return timedOut();
        }
    }
    for (size_t i = 0; i < last.size(); ++i)
        buffer[i] = last[(got - length + i) % length];
    owed_ = 0;
    return true;
}

size_t SerialThread::Queued() const
{
    int queued = 0;
    return queue_.Queued(SerialPortHandle, queued) == 0 && queued > 0 ? size_t(queued) : 0;
}

SerialThread::Wrote SerialThread::Flush()
{
    int last = -1;
    for (;;) {
        int queued = 0;
        if (const int error = queue_.Queued(SerialPortHandle, queued); error != 0) {
            // An adapter unplugged while its driver still held bytes: nothing more goes out.
            if (error == EIO || error == ENXIO || error == ENODEV) {
                LineGone();
                return Wrote::Failed;
            }
            return Wrote::Moved; // a port that cannot tell: what was written has gone to it
        }
        if (queued <= 0)
            return Wrote::Moved;
        if (queued != last) {
            if (last >= 0)
                lastMoved_ = Now();
            last = queued;
        } else if (Silent(TransferStallSeconds)) {
            return Wrote::Stalled;
        }
        if (!Sleep(10))
            return Wrote::GivenUp;
    }
}

bool SerialThread::Send(const uint8_t* command, size_t commandLength, const uint8_t* data, size_t dataLength,
                        std::atomic<int32_t>* progress, uint16_t start)
{
    const size_t total = commandLength + dataLength;
    size_t sent = 0;
    Wrote wrote = Wrote::Moved;
    while (sent < total && wrote == Wrote::Moved) {
        const bool inCommand = sent < commandLength;
        size_t n = 0;
        // Once the C64 has begun to take the command it takes the next bytes as its rest: only
        // the thread's end stops it then.
        wrote = WriteBytes(inCommand ? command + sent : data + (sent - commandLength),
                           inCommand ? commandLength - sent : total - sent, n, sent == 0);
        sent += n;
        if (progress && sent > commandLength)
            *progress = int32_t(sent - commandLength);
    }
    if (wrote == Wrote::Moved)
        wrote = Flush();
    if (wrote == Wrote::Moved)
        return true;
    // What the port still holds is dropped with the rest, so that nothing of the command reaches
    // a C64 whose program is started again; the C64 waits for all of it.
    const size_t queued = std::min(Queued(), sent);
    if (queued > 0)
        queue_.Drop(SerialPortHandle);
    const size_t taken = sent - queued; // what reached the C64
    const size_t waitsFor = total - taken;
    if (wrote == Wrote::Stalled) {
        if (taken == 0)
            SayTimedOut(TimedOutText());
        else
            SayTimedOut(TimedOutText() +
                        Format(": the C64 took no more of the %s and still waits for %i bytes of it. Start its "
                               "transfer program again.",
                               dataLength > 0 ? "block" : "command", int(waitsFor)));
    } else if (wrote == Wrote::Failed && dataLength > 0 && sent > 0 && !gone_) {
        Message("INFO", Format("Error was when I tried to write %i bytes to 0x%x", int(waitsFor), start));
    }
    return false;
}

namespace {

std::array<uint8_t, 6> BlockHeader(uint8_t command, uint16_t start, uint16_t length)
{
    const uint16_t end = uint16_t(start + length);
    return {'A', command, uint8_t(end & 0xFF), uint8_t(end >> 8), uint8_t(start & 0xFF), uint8_t(start >> 8)};
}

} // namespace

int32_t SerialThread::WriteBlock(uint16_t start, const uint8_t* data, uint16_t length, std::atomic<int32_t>* progress)
{
    if (length == 0)
        return 0; // nothing to send; a header with end = start would ask for 65,536 bytes
    if (!OpenPort())
        return -1;
    const auto header = BlockHeader('B', start, length);
    const bool sent = Send(header.data(), header.size(), data, length, progress, start);
    ClosePort();
    return sent ? 0 : -1;
}

int32_t SerialThread::ReadBlock(uint16_t start, uint8_t* buffer, uint16_t length, std::atomic<int32_t>* progress)
{
    if (length == 0)
        return 0;
    if (!OpenPort())
        return -1;
    const auto header = BlockHeader('C', start, length);
    // Once it has the request the C64 sends the whole block, whether this job waits for it or not.
    const bool received = Send(header.data(), header.size(), nullptr, 0, nullptr, start) &&
                          Receive(buffer, length, progress);
    ClosePort();
    return received ? 0 : -1;
}

int32_t SerialThread::PokeByte(uint16_t address, uint8_t value)
{
    std::atomic<int32_t> progress{0};
    return WriteBlock(address, &value, 1, &progress);
}

int32_t SerialThread::Jump(uint16_t address)
{
    if (!OpenPort())
        return -1;
    const uint8_t command[4] = {'A', 'D', uint8_t(address & 0xFF), uint8_t(address >> 8)};
    const bool sent = Send(command, sizeof command, nullptr, 0, nullptr, address);
    ClosePort();
    return sent ? 0 : -1;
}

} // namespace pixlor
