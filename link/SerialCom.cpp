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

SerialThread::SerialThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks,
                           SerialPortSource source)
    : TransferThread(jobs, status, std::move(hooks)), source_(std::move(source))
{
    Start();
}

SerialThread::~SerialThread()
{
    Stop();
    ReleasePort(); // kept open for a line out of step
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
        // Another port now: what was due on the old line is no longer ours to settle.
        ReleasePort();
        queued_ = false;
        unsent_.clear();
        owed_ = 0;
    }
    if (SerialPortHandle < 0) {
        const std::string path = SerialDevicePath(name);
        speed_t speed = B0;
        const int fd = path.empty() || !SerialSpeed(rate, speed) ? -1 : OpenTerminal(path);
        bool ok = fd >= 0 && tcgetattr(fd, &SerialSavedTimeouts) == 0;
        if (ok) {
            saved_ = true;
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
    }
    if (!SettleLine()) {
        ClosePort();
        return false;
    }
    // Whatever arrived while no job ran (bytes a C64 sent after its answer) is no answer to this
    // job's request.
    tcflush(SerialPortHandle, TCIFLUSH);
    return true;
}

bool SerialThread::SettleLine()
{
    if (queued_ && !Flush())
        return false;
    if (!unsent_.empty()) {
        const std::vector<uint8_t> rest = std::move(unsent_);
        unsent_.clear();
        size_t written = 0;
        if (!WriteAll(rest.data(), rest.size(), written)) {
            unsent_.assign(rest.begin() + ptrdiff_t(written), rest.end());
            return false;
        }
        if (!Flush())
            return false;
    }
    size_t got = 0;
    const bool received = Receive(nullptr, owed_, got, nullptr);
    owed_ -= got;
    return received;
}

void SerialThread::ClosePort()
{
    if (gone_) {
        ReleasePort();
        queued_ = false;
        unsent_.clear();
        owed_ = 0;
    } else if (!OutOfStep() || Stopping()) {
        ReleasePort();
    }
}

void SerialThread::ReleasePort()
{
    const int fd = SerialPortHandle;
    SerialPortHandle = -1;
    if (fd < 0)
        return;
    // A line in step has sent all; what is still due when the port is given up goes unsent (a
    // close would wait for it).
    tcflush(fd, OutOfStep() || gone_ || Stopping() ? TCIOFLUSH : TCIFLUSH);
    if (saved_)
        tcsetattr(fd, TCSANOW, &SerialSavedTimeouts);
    saved_ = false;
    ioctl(fd, TIOCNXCL);
    close(fd); // also drops the lock
}

SerialThread::PortWait SerialThread::WaitPort(int handle, short events, int ms)
{
    pollfd p[2] = {{handle, events, 0}, {StopFd(), POLLIN, 0}};
    const int n = poll(p, 2, ms);
    if (JobCancelled())
        return PortWait::GivenUp;
    if (n > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        return PortWait::Gone;
    return n > 0 && p[0].revents ? PortWait::Ready : PortWait::Quiet;
}

void SerialThread::LineFailed(const char* caption, const std::string& text)
{
    failedBatch_ = RunningBatch();
    Message(caption, text);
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
    if (error != ECANCELED)
        LineFailed("INFO", Format("Error %i: Write failed\n%s", error, SystemErrorText(error).c_str()));
    return false;
}

bool SerialThread::WriteBytes(int handle, const uint8_t* buffer, size_t count, size_t& written)
{
    written = 0;
    int64_t since = Now();
    for (;;) {
        const ssize_t n = write(handle, buffer, count);
        if (n > 0) {
            written = size_t(n);
            return true;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return WriteFailed(errno);
        if (Now() - since >= TransferStallSeconds)
            return WriteFailed(ETIMEDOUT); // the port takes nothing
        switch (WaitPort(handle, POLLOUT, 100)) {
        case PortWait::GivenUp:
            return WriteFailed(ECANCELED);
        case PortWait::Gone:
            return LineGone();
        default:
            break;
        }
    }
}

bool SerialThread::ReadBytes(int handle, uint8_t* buffer, size_t count, size_t& read)
{
    read = 0;
    switch (WaitPort(handle, POLLIN, 100)) {
    case PortWait::GivenUp:
        return false;
    case PortWait::Gone:
        return LineGone();
    case PortWait::Quiet:
        return true;
    case PortWait::Ready:
        break;
    }
    const ssize_t n = ::read(handle, buffer, count);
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

bool SerialThread::Receive(uint8_t* buffer, size_t length, size_t& got, std::atomic<int32_t>* progress)
{
    uint8_t scrap[4096];
    got = 0;
    int64_t since = Now();
    while (got < length) {
        size_t n;
        const bool ok = buffer ? ReadBytes(SerialPortHandle, buffer + got, length - got, n)
                               : ReadBytes(SerialPortHandle, scrap, std::min(length - got, sizeof scrap), n);
        if (!ok)
            return false;
        if (n > 0) {
            since = Now(); // before the bytes count: the stall is timed from the last of them
        } else if (Now() - since >= TransferStallSeconds) {
            LineFailed("INFO", Format("Transfer timed out (%i seconds)", int(TransferStallSeconds)));
            return false;
        }
        got += n;
        if (progress)
            *progress = int32_t(got);
    }
    return true;
}

bool SerialThread::WriteAll(const uint8_t* buffer, size_t count, size_t& written)
{
    written = 0;
    while (written < count) {
        size_t n;
        if (!WriteBytes(SerialPortHandle, buffer + written, count - written, n))
            return false;
        written += n;
    }
    return true;
}

bool SerialThread::Flush()
{
    // Until it has gone, what was written is still due on the line.
    queued_ = true;
    int64_t since = Now();
    int last = -1;
    for (;;) {
        int queued = 0;
        if (ioctl(SerialPortHandle, TIOCOUTQ, &queued) != 0 || queued <= 0) {
            queued_ = false;
            return true;
        }
        if (queued != last) {
            last = queued;
            since = Now();
        } else if (Now() - since >= TransferStallSeconds) {
            return WriteFailed(ETIMEDOUT);
        }
        if (!Sleep(10) || JobCancelled())
            return WriteFailed(ECANCELED);
    }
}

bool SerialThread::Send(const uint8_t* bytes, size_t count, const uint8_t* then, size_t thenCount)
{
    size_t written = 0;
    if (!WriteAll(bytes, count, written)) {
        // Nothing of a command that never began is due; the rest of one begun is.
        if (written > 0) {
            unsent_.assign(bytes + written, bytes + count);
            unsent_.insert(unsent_.end(), then, then + thenCount);
        } else {
            owed_ = 0;
        }
        return false;
    }
    if (!Flush()) {
        unsent_.assign(then, then + thenCount);
        return false;
    }
    return true;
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
    if (!Send(header.data(), header.size(), data, length)) {
        ClosePort();
        return -1;
    }
    size_t offset = 0;
    while (offset < length) {
        size_t written;
        if (!WriteBytes(SerialPortHandle, data + offset, length - offset, written)) {
            // The C64 takes the rest of the block before anything else: the next job sends it.
            unsent_.assign(data + offset, data + length);
            if (!JobCancelled() && !gone_)
                Message("INFO", Format("Error was when I tried to write %i bytes to 0x%x", int(length - offset), start));
            ClosePort();
            return -1;
        }
        offset += written;
        *progress = int32_t(offset);
    }
    const bool sent = Flush();
    ClosePort();
    return sent ? 0 : -1;
}

int32_t SerialThread::ReadBlock(uint16_t start, uint8_t* buffer, uint16_t length, std::atomic<int32_t>* progress)
{
    if (length == 0)
        return 0;
    if (!OpenPort())
        return -1;
    // Once it has the request the C64 sends the whole block, whether this job waits for it or not.
    owed_ = length;
    const auto header = BlockHeader('C', start, length);
    if (!Send(header.data(), header.size())) {
        ClosePort();
        return -1;
    }
    size_t got = 0;
    const bool received = Receive(buffer, length, got, progress);
    owed_ = length - got;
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
    const bool sent = Send(command, sizeof command);
    ClosePort();
    return sent ? 0 : -1;
}

} // namespace pixlor
