// The serial link: runs transfer jobs over a serial port to the transfer program on a real C64.
// The port is opened for each job and closed again when the job ends, so it is free between
// transfers. The transfer program finishes every block it has begun, whatever becomes of the job
// at this end: after a job cut off mid-block the port stays open, and the next job first sends
// the rest of the block or reads the rest of the answer, so that it gets its own bytes.
//
// Wire format, PC to C64 (no reply except the data of a read); end = start + length, modulo
// 65,536, the address after the last byte:
//   write block  "A" "B" end-low end-high start-low start-high, then the data bytes
//   read block   "A" "C" end-low end-high start-low start-high; the C64 then sends the bytes
//   jump         "A" "D" address-low address-high
#pragma once

#include <termios.h>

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

// Where the link finds the port name and speed of the settings: asked on the worker thread each
// time a job opens the port, so it must guard what it reads.
using SerialPortSource = std::function<void(std::string& portName, std::string& rate)>;

class SerialThread : public TransferThread {
public:
    // The thread starts at once. Only a terminal device is ever opened.
    SerialThread(TransferJobList* jobs, TransferStatusList* status, TransferLinkHooks hooks, SerialPortSource source);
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
    enum class PortWait { Ready, Quiet, GivenUp, Gone };

    // Opens the port for the job (or takes the one kept while the line is out of step), brings
    // the line in step and drops what waits on it. False, the port closed unless the line is
    // still out of step, when the port cannot be opened (after "Error trying to init com port"
    // for the first job of its batch only), when the line could not be brought in step or when
    // the job is given up on meanwhile.
    bool OpenPort();
    // Closes the port, unless the line is out of step: a closed port loses what the C64 still
    // sends, so the port stays open for the job that brings the line in step (until the thread
    // ends).
    void ClosePort();
    void ReleasePort();
    // A job that was cut off leaves the line out of step, since the C64 finishes every block it
    // has begun: output still queued in the port, the rest of the command the C64 had begun to
    // take, the bytes of an answer it still sends.
    bool OutOfStep() const { return queued_ || !unsent_.empty() || owed_ > 0; }
    // Brings the line in step: lets the queued output go, sends the rest of the command cut off
    // (the C64 expects it) and reads the bytes the C64 still owed, dropping them. False when that
    // failed (after a message) or the job was given up on: what is still due stays due.
    bool SettleLine();
    // Writes a command's bytes, then waits until they have left the port. When that is cut off,
    // what was not handed to the port is kept, followed by `then` (the command's bytes still to
    // come), unless none of the command went out at all.
    bool Send(const uint8_t* bytes, size_t count, const uint8_t* then = nullptr, size_t thenCount = 0);
    // Reads length bytes into buffer (dropped when it is null), got counting them; false after
    // 6 seconds without a byte ("Transfer timed out"), when the line fails or the job is given
    // up on.
    bool Receive(uint8_t* buffer, size_t length, size_t& got, std::atomic<int32_t>* progress);
    // One write or read (waiting for the port first); false after showing the system's error.
    // A write that cannot move a byte for 6 seconds fails; a read waits at most 100 ms.
    bool WriteBytes(int handle, const uint8_t* buffer, size_t count, size_t& written);
    bool ReadBytes(int handle, uint8_t* buffer, size_t count, size_t& read);
    bool WriteAll(const uint8_t* buffer, size_t count, size_t& written);
    // Waits until the bytes written have left the port.
    bool Flush();
    bool WriteFailed(int error);
    // The line hung up (the far end of the port closed): says so once, and what was due on it is
    // forgotten when the port closes. Answers false.
    bool LineGone();
    // Shows a failure of the line; the other jobs of the batch fail without a message.
    void LineFailed(const char* caption, const std::string& text);
    PortWait WaitPort(int handle, short events, int ms);

    std::mutex portLock_;
    SerialPortSource source_;

    int SerialPortHandle = -1;
    termios SerialSavedTimeouts{}; // the port's settings as found when it was opened
    bool saved_ = false;
    std::string openName_, openRate_; // the settings the open port was opened with
    // The batch whose port could not be opened or whose line failed: its other jobs fail
    // without a message.
    uint32_t failedBatch_ = 0;
    bool gone_ = false; // the line hung up during this job
    // What is due on the line after a job that was cut off (see OutOfStep).
    bool queued_ = false;
    std::vector<uint8_t> unsent_;
    size_t owed_ = 0;
};

} // namespace pixlor
