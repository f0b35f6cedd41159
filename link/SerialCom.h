// The serial link: runs transfer jobs over a serial port to the transfer program on a real C64.
// The port is opened for each job and closed again when the job ends, so it is free between
// transfers.
//
// The transfer program finishes every block it has begun, whatever becomes of the job at this
// end, unless the user starts it again, and this end cannot tell a program started again from
// one that only pauses. So:
// - A command is always sent whole: a job given up on goes on sending while the C64 takes
//   bytes (it would take the next job's bytes as the rest of its block). When the C64 takes
//   nothing for the stall time the rest is dropped, and the user is told that the C64 still
//   waits for so many bytes and must be started again.
// - The answer a fetch no longer waits for may still come: those are the owed bytes. The link
//   counts them, keeping the port open meanwhile; the next job first takes them off the line
//   while they come. Once the line is quiet (no owed byte for SerialQuietSeconds), no job waits
//   for them again until one comes. A fetch on a line that may still bring owed bytes has its
//   own bytes either after all of them or, when the C64 answered at once and then fell quiet, as
//   the first ones: a program started again sends nothing unasked. The count stays after such an
//   answer (the C64 may only have paused), so what still comes of the old block is never a later
//   fetch's answer; the fetches after it take their first bytes after one read's wait (100 ms)
//   unless more than their own come. Nothing else is ever taken for an answer. The case this end
//   cannot tell: a C64 that pauses longer than the quiet time exactly where a fetch's byte count
//   ends looks like one started again, and that fetch takes the old bytes.
// - Every time-out counts from the last byte that moved on the line: the stall clock.
//
// The worker's state, field by field (all on the worker thread):
//   owed_              the owed bytes: how many the C64 may still send of blocks no job waits
//                      for (at most), before it answers anything new
//   lastOwed_          when the last owed byte came; the line is quiet SerialQuietSeconds after
//   takenAsRestarted_  a fetch took its answer as the first bytes on a quiet line: the C64 is
//                      taken to have been started again until an owed byte comes
//   lastMoved_         the stall clock: when the last byte moved on the line, either way
//
// Wire format, PC to C64 (no reply except the data of a read); end = start + length, modulo
// 65,536, the address after the last byte:
//   write block  "A" "B" end-low end-high start-low start-high, then the data bytes
//   read block   "A" "C" end-low end-high start-low start-high; the C64 then sends the bytes
//   jump         "A" "D" address-low address-high
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "link/TransferJobs.h"

namespace pixlor {

// The device for a port name. "COMn" (any case, n from 1) is the n-th serial port of the PC,
// /dev/ttyS{n-1}: COM1 is /dev/ttyS0. A path beginning with "/" is taken as it stands (a USB
// adapter's /dev/ttyUSB0, say). Anything else names no device (empty).
std::string SerialDevicePath(const std::string& portName);
// The line speed for a rate in decimal ("57600"); false when the rate is not one the system
// offers.
bool SerialSpeed(const std::string& rate, speed_t& speed);
// Opens the port device for a job: only a character device that is a terminal, never blocking,
// locked for this process alone (flock and exclusive mode). The descriptor, or -1 when the path
// names anything else or another program holds the port.
int OpenTerminal(const std::string& path);

// The quiet line: a line that brought no owed byte for this long (the link's clock) has stopped
// sending them for now: the C64 pauses, or its program was started again. Well below the
// stall time, so that a waiter does not time out meanwhile.
constexpr int64_t SerialQuietSeconds = 2;

// Where the link finds the port name and speed of the settings: asked on the worker thread each
// time a job opens the port, so it must guard what it reads.
using SerialPortSource = std::function<void(std::string& portName, std::string& rate)>;

// The port's output queue: the bytes written that the driver has not put on the line yet, and
// dropping them. Queued answers 0, or the errno of a query that failed.
struct SerialOutputQueue {
    std::function<int(int fd, int& queued)> Queued;
    std::function<void(int fd)> Drop;
};
// The system's: TIOCOUTQ and tcflush.
SerialOutputQueue SystemOutputQueue();

class SerialThread : public TransferThread {
public:
    // The thread starts at once. Only a terminal device is ever opened.
    SerialThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks, SerialPortSource source,
                 SerialOutputQueue queue = SystemOutputQueue());
    ~SerialThread() override;

    // Another source for the jobs that open the port from now on (any thread).
    void SetPortSource(SerialPortSource source);

protected:
    // Block operations (worker thread): 0 on success, -1 on failure (after a message).
    int32_t WriteBlock(uint16_t start, const uint8_t* data, uint16_t length, std::atomic<int32_t>* progress) override;
    int32_t ReadBlock(uint16_t start, uint8_t* buffer, uint16_t length, std::atomic<int32_t>* progress) override;
    int32_t PokeByte(uint16_t address, uint8_t value) override;
    int32_t Jump(uint16_t address) override;

private:
    // How a wait for the port ends: it is ready, the wait brought nothing, the job was given up
    // on (or the thread ends), or the line hung up.
    enum class PortWait { Ready, Nothing, GivenUp, Gone };
    // How a write that waits for the port ends: a byte moved, the port took nothing for the
    // stall time, the line failed (after a message), or the thread ends (or, where a job given
    // up on may stop, it was given up on).
    enum class Wrote { Moved, Stalled, Failed, GivenUp };

    // Opens the port for the job (or takes the one kept open while owed bytes may still come),
    // takes those off the line and drops what else waits on it. False, the port
    // closed unless such bytes may still come, when the port cannot be opened (after "Error
    // trying to init com port" for the first job of its batch only), when the line failed or
    // when the job is given up on meanwhile.
    bool OpenPort();
    // Closes the port, unless owed bytes may still come: a closed port
    // loses them, and the next job could not count them (until the thread ends).
    void ClosePort();
    void ReleasePort();
    // Takes the owed bytes off the line while they come. Once the line is quiet the rest stays
    // owed (the C64 pauses, or its program was started again) and the job goes on. False when the
    // line failed or the job was given up on.
    bool TakeOwedBytes();
    // Sends a command and the data after it (progress counts the data), whole: see the header.
    // Only a job none of whose command went out yet stops when it is given up on. False when
    // the line took nothing for the stall time (saying what the C64 still waits for), failed,
    // or the job was given up on before its command began.
    bool Send(const uint8_t* command, size_t commandLength, const uint8_t* data, size_t dataLength,
              std::atomic<int32_t>* progress, uint16_t start);
    // Reads a fetch's answer of length bytes into buffer, the owed bytes first (see the header). False after the stall time without a byte, when the line fails or the job is
    // given up on; what may still come is counted then.
    bool Receive(uint8_t* buffer, size_t length, std::atomic<int32_t>* progress);
    // The line fell silent: says so (one message for the batch) and marks the job timed out.
    void SayTimedOut(const std::string& text);
    // One write or read (waiting for the port first); a read waits at most waitMs.
    Wrote WriteBytes(const uint8_t* buffer, size_t count, size_t& written, bool mayGiveUp);
    bool ReadBytes(uint8_t* buffer, size_t count, size_t& read, int waitMs = 100);
    // Waits until the bytes written have left the port (the stall time at most). A port that
    // can no longer say what it holds has gone with the line.
    Wrote Flush();
    // The bytes the port still holds of what was written (0 when it cannot say).
    size_t Queued() const;
    bool WriteFailed(int error);
    // The line hung up (the far end of the port closed): says so once, and what was due on it is
    // forgotten when the port closes. Answers false.
    bool LineGone();
    // Shows a failure of the line; the other jobs of the batch fail without a message.
    void LineFailed(const char* caption, const std::string& text);
    PortWait WaitPort(short events, int ms, bool mayGiveUp);
    bool Silent(int64_t seconds) const { return Now() - lastMoved_ >= seconds; }
    // No owed byte came for SerialQuietSeconds.
    bool LineQuiet() const { return Now() - lastOwed_ >= SerialQuietSeconds; }

    std::mutex portLock_;
    SerialPortSource source_;
    SerialOutputQueue queue_;

    int SerialPortHandle = -1; // the open port's descriptor, -1 while none is open
    // The port's whole terminal settings (speed, framing and read time-outs) as found when it
    // was opened; put back when it is closed, if savedValid_.
    termios SerialSavedTimeouts{};
    bool savedValid_ = false;
    std::string openName_, openRate_; // the settings the open port was opened with
    // The batch whose port could not be opened or whose line failed: its other jobs fail
    // without a message.
    uint32_t failedBatch_ = 0;
    bool gone_ = false; // the line hung up during this job
    // See the header's list.
    size_t owed_ = 0;
    int64_t lastOwed_ = 0;
    bool takenAsRestarted_ = false;
    int64_t lastMoved_ = 0;
};

} // namespace pixlor
