// The serial link: runs transfer jobs over a serial port to the transfer program on a real C64.
// The port is opened for each job and closed again when the job ends, so it is free between
// transfers.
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
    // Opens the port and sends the header of a block command; on failure the port is closed.
    bool SendBlockHeader(uint8_t command, uint16_t start, uint16_t length);
    // Opens the port for the job, with nothing waiting on the line; false (the port closed) when
    // it cannot be opened, after "Error trying to init com port" for the first job of its batch
    // only, or when the job is given up on before it could begin.
    bool OpenPort();
    void ClosePort();
    // Throws away what a fetch that was cut off still brings: reads until the bytes the C64 still
    // owed have come or the line has been quiet for LineQuietMs. False when the job is given up
    // on meanwhile (what is still owed stays for the next job).
    bool DrainOwedBytes();
    // One write or read (waiting for the port first); false after showing the system's error.
    // A write that cannot move a byte for 6 seconds fails; a read waits at most 100 ms.
    bool WriteBytes(int handle, const uint8_t* buffer, size_t count, size_t& written);
    bool ReadBytes(int handle, uint8_t* buffer, size_t count, size_t& read);
    bool WriteAll(const uint8_t* buffer, size_t count);
    // Waits until the bytes written have left the port.
    bool Flush();
    bool WriteFailed(int error);
    // 1 when the port is ready, 0 after ms milliseconds, -1 when the thread was told to end or
    // the job was given up on.
    int WaitPort(int handle, short events, int ms);

    std::mutex portLock_;
    SerialPortSource source_;

    int SerialPortHandle = -1;
    termios SerialSavedTimeouts{}; // the port's settings as found when it was opened
    bool saved_ = false;
    bool aborted_ = false; // output left unsent: thrown away when the port closes
    // The batch whose port could not be opened: its other jobs fail without a message.
    uint32_t failedBatch_ = 0;
    // Bytes a fetch that was cut off still has coming from the C64.
    size_t owed_ = 0;
};

// How long the line must stay silent after a fetch that was cut off before the next request
// goes out.
constexpr int LineQuietMs = 500;

} // namespace pixlor
