// What comes from outside the program on the links: datagrams that claim to be replies, and the
// port name and speed typed into the settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/CodenetCom.h"
#include "link/SerialCom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t sequence = data[0];
    const uint8_t* reply = data + 1;
    const size_t length = size - 1;
    const int result = pixlor::Codenet_ReplyResult(reply, length, sequence);
    const bool matches = length >= 4 && reply[0] == 0xCA && reply[1] == 0x1F && reply[2] == sequence && reply[3] < 2;
    if (result != (matches ? reply[3] : -1))
        std::abort();

    const std::string text(reinterpret_cast<const char*>(reply), length);
    const std::string path = pixlor::SerialDevicePath(text);
    if (!path.empty() && path[0] != '/')
        std::abort(); // only ever a device path
    if (!path.empty() && text[0] != '/' && path.rfind("/dev/ttyS", 0) != 0)
        std::abort();
    speed_t speed;
    pixlor::SerialSpeed(text, speed);
    return 0;
}
