// The go-to-address dialog's address and its jump job for the serial link.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pixlor {

class TransferJobList;
class TransferStatusList;

// One to four hexadecimal digits (either case), optionally after "$", blanks around them
// allowed; nothing for any other text.
std::optional<uint16_t> ParseGotoAddress(std::string_view text);

// Queues the jump to the address on the link's lists without waiting for it; the job's status
// entry goes when the job is done. Answers the job's handle.
int32_t QueueGotoJump(uint16_t address, TransferJobList* jobs, TransferStatusList* status);

} // namespace pixlor
