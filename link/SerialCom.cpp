#include "link/SerialCom.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

SerialThread::~SerialThread() { Stop(); }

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
    SerialPortHandle = -1;
    saved_ = false;
    aborted_ = false;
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
    const std::string path = SerialDevicePath(name);
    speed_t speed = B0;
    const int fd = path.empty() || !SerialSpeed(rate, speed) ? -1 : OpenTerminal(path);
    if (fd >= 0) {
        termios raw{};
        bool ok = tcgetattr(fd, &SerialSavedTimeouts) == 0;
        if (ok) {
            saved_ = true;
            // Raw 8N1, no flow control; reads return what has arrived (the waits are ours).
            raw = SerialSavedTimeouts;
            cfmakeraw(&raw);
            raw.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
            raw.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
            raw.c_cflag |= CS8 | CLOCAL | CREAD;
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            ok = cfsetispeed(&raw, speed) == 0 && cfsetospeed(&raw, speed) == 0 &&
                 tcsetattr(fd, TCSANOW, &raw) == 0;
        }
        SerialPortHandle = fd;
        if (ok) {
            failedBatch_ = 0;
            // Whatever arrived while no job ran (bytes a C64 sent after its answer) is no
            // answer to this job's request.
            tcflush(fd, TCIFLUSH);
            if (DrainOwedBytes())
                return true;
            aborted_ = true;
        }
        const bool givenUp = ok;
        ClosePort();
        if (givenUp)
            return false;
    }
    failedBatch_ = batch;
    Message("Error", "Error trying to init com port");
    return false;
}

bool SerialThread::DrainOwedBytes()
{
    uint8_t scrap[4096];
    while (owed_ > 0) {
        const int ready = WaitPort(SerialPortHandle, POLLIN, LineQuietMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            break; // quiet: the C64 sends no more
        const ssize_t n = ::read(SerialPortHandle, scrap, sizeof scrap);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break; // the line is gone: the request will say so
        owed_ -= std::min(owed_, size_t(n));
    }
    owed_ = 0;
    tcflush(SerialPortHandle, TCIFLUSH); // what came beyond the owed bytes
    return true;
}

void SerialThread::ClosePort()
{
    const int fd = SerialPortHandle;
    SerialPortHandle = -1;
    if (fd < 0)
        return;
    tcflush(fd, aborted_ ? TCIOFLUSH : TCIFLUSH);
    if (saved_)
        tcsetattr(fd, TCSANOW, &SerialSavedTimeouts);
    saved_ = false;
    ioctl(fd, TIOCNXCL);
    close(fd); // also drops the lock
}

int SerialThread::WaitPort(int handle, short events, int ms)
{
    pollfd p[2] = {{handle, events, 0}, {StopFd(), POLLIN, 0}};
    const int n = poll(p, 2, ms);
    if (JobCancelled())
        return -1;
    return n > 0 && p[0].revents ? 1 : 0;
}

bool SerialThread::WriteFailed(int error)
{
    aborted_ = true;
    if (error != ECANCELED)
        Message("INFO", Format("Error %i: Write failed\n%s", error, SystemErrorText(error).c_str()));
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
        if (WaitPort(handle, POLLOUT, 100) < 0)
            return WriteFailed(ECANCELED);
    }
}

bool SerialThread::ReadBytes(int handle, uint8_t* buffer, size_t count, size_t& read)
{
    read = 0;
    const int ready = WaitPort(handle, POLLIN, 100);
    if (ready < 0) {
        aborted_ = true;
        return false;
    }
    if (ready == 0)
        return true;
    const ssize_t n = ::read(handle, buffer, count);
    if (n >= 0) {
        read = size_t(n);
        return true;
    }
    if (errno == EAGAIN || errno == EINTR)
        return true;
    const int e = errno;
    Message("INFO", Format("Error %i: Read failed\n%s", e, SystemErrorText(e).c_str()));
    return false;
}

bool SerialThread::WriteAll(const uint8_t* buffer, size_t count)
{
    while (count > 0) {
        size_t written;
        if (!WriteBytes(SerialPortHandle, buffer, count, written))
            return false;
        buffer += written;
        count -= written;
    }
    return true;
}

bool SerialThread::Flush()
{
    int64_t since = Now();
    int last = -1;
    for (;;) {
        int queued = 0;
        if (ioctl(SerialPortHandle, TIOCOUTQ, &queued) != 0 || queued <= 0)
            return true;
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

bool SerialThread::SendBlockHeader(uint8_t command, uint16_t start, uint16_t length)
{
    if (!OpenPort())
        return false;
    const uint16_t end = uint16_t(start + length);
    const uint8_t header[6] = {'A', command, uint8_t(end & 0xFF), uint8_t(end >> 8), uint8_t(start & 0xFF),
                               uint8_t(start >> 8)};
    if (WriteAll(header, sizeof header) && Flush())
        return true;
    ClosePort();
    return false;
}

int32_t SerialThread::WriteBlock(uint16_t start, const uint8_t* data, uint16_t length, std::atomic<int32_t>* progress)
{
    if (length == 0)
        return 0; // nothing to send; a header with end = start would ask for 65,536 bytes
    if (!SendBlockHeader('B', start, length))
        return -1;
    size_t offset = 0;
    while (offset < length) {
        size_t written;
        if (!WriteBytes(SerialPortHandle, data + offset, length - offset, written)) {
            if (!JobCancelled())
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
    if (!SendBlockHeader('C', start, length))
        return -1;
    int64_t since = Now();
    size_t offset = 0, largest = 0;
    // A fetch cut off here leaves the C64 sending the rest: the next job waits for it first.
    const auto cutOff = [&] {
        owed_ = length - offset;
        ClosePort();
        return -1;
    };
    while (offset < length) {
        size_t got;
        if (!ReadBytes(SerialPortHandle, buffer + offset, length - offset, got))
            return cutOff();
        offset += got;
        *progress = int32_t(offset);
        if (offset > largest) {
            largest = offset;
            since = Now();
        } else if (Now() - since >= TransferStallSeconds) {
            Message("INFO", Format("Transfer timed out (%i seconds)", int(TransferStallSeconds)));
            return cutOff();
        }
    }
    ClosePort();
    return 0;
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
    const bool sent = WriteAll(command, sizeof command) && Flush();
    ClosePort();
    return sent ? 0 : -1;
}

} // namespace pixlor
