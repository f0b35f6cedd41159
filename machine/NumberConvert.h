// Number text in hexadecimal, decimal and binary: the parser and the six conversions between
// the three bases, and the hexadecimal texts the windows show (addresses, bytes). Values are
// 32-bit; all arithmetic wraps modulo 2^32 and no overflow is reported. Each function returns
// its own result and leaves its input alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pixlor {

// Reads the digits of `base` (2-16; 0-9, then a-f or A-F) from the start of the text and stops at
// the first character that is not one. No sign, prefix or blank is skipped: "-5", "$10" and " 1"
// all give 0. The 32-bit pattern is returned as a signed value.
int32_t StrToIntBase(std::u16string_view text, uint32_t base);

// The value written in `base`: 10 as signed decimal, 2 and 16 as the unsigned 32-bit pattern with
// lower-case digits; no leading zeros, zero gives "0".
std::u16string IntToBase(int32_t value, uint32_t base);

std::u16string HexToBin(std::u16string_view text);
std::u16string HexToDec(std::u16string_view text);
std::u16string DecToHex(std::u16string_view text);
std::u16string DecToBin(std::u16string_view text);
std::u16string BinToDec(std::u16string_view text);
std::u16string BinToHex(std::u16string_view text);

// Hexadecimal digits of either case, at most eight; -1 for any other character or no digit.
int64_t HexToInt(std::string_view digits);
// Reads the first two characters of an edit as hexadecimal digits: each of 0-9, a-f, A-F shifts
// the value four bits and adds itself, any other character is skipped. Texts shorter than two
// characters give nothing.
std::optional<int> ReadTwoHexDigits(std::string_view text);

enum class HexCase : uint8_t { Upper, Lower };

// The value's last `digits` hexadecimal digits, zeros in front: HexFixed(0x2A, 4) is "002A",
// HexFixed(0x12345, 4) is "2345".
std::string HexFixed(uint32_t value, int digits, HexCase letters = HexCase::Upper);
// "$" and HexFixed: DollarHex(0xC000, 4) is "$C000".
std::string DollarHex(uint32_t value, int digits, HexCase letters = HexCase::Upper);
// At least `digits` hexadecimal digits, zeros in front, and more where the value needs them:
// HexAtLeast(0x2A, 4) is "002A", HexAtLeast(0x10000, 4) is "10000".
std::string HexAtLeast(uint32_t value, int digits, HexCase letters = HexCase::Upper);

} // namespace pixlor
