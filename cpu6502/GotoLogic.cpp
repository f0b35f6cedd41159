/*
 * Trims blanks and tabs, drops one leading "$" and accepts one to four hex digits in either case;
 * "$c000" gives $C000, while "12345" and "G1" give nothing. Four digits at most keep v within 16
 * bits, so the cast loses nothing.
 */
#include "cpu6502/GotoLogic.h"

namespace pixlor {

std::optional<uint16_t> ParseGotoAddress(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        unsigned d;
        if (c >= '0' && c <= '9')
            d = unsigned(c - '0');
        else if (c >= 'A' && c <= 'F')
            d = unsigned(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            d = unsigned(c - 'a' + 10);
        else
            return std::nullopt;
        v = v * 16 + d;
    }
    return uint16_t(v);
}

} // namespace pixlor
