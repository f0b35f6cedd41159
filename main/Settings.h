// The user's options and the custom palette in the settings file: sections, keys, defaults and
// the rules for reading and writing them.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

#include "machine/Palette.h"
#include "main/IniFile.h"

namespace pixlor {

// The real C64's address on the network link when the settings name none.
constexpr const char* DefaultC64NetworkAddress = "192.168.1.64";

struct SettingsOptions {
    std::string ComPort = "COM1";
    std::string ComPortSpeed = "57600";
    // Read from the file only (no preferences field writes it): a dotted IPv4 address.
    std::string C64NetworkAddress = DefaultC64NetworkAddress;
    bool ShowGrid = false;
    int32_t GridColor = 0; // 0..15
    bool LoadLayoutAtStart = false;
    bool ShowActiveChar = true;
    bool DontReplaceColors = false;
    std::string ExomizerPath = "exomizer.exe";
    bool RunExomizer = false;
};

// "Color_<n>_<R|G|B>", channel 0..2.
std::string CustomColorKey(int colour, int channel);

// Reads every key with the current value as default: a missing key keeps it. Colour channels
// keep their low 8 bits; GridColor is clamped to 0..15. A C64NetworkAddress that is no dotted
// IPv4 address ("192.168.1.64") gives the default address, and the message that says so goes
// to *notice (left alone when every key was fine).
void ReadSettings(const IniFile& ini, SettingsOptions& options, PaletteTable& custom, std::string* notice = nullptr);
// True for a dotted IPv4 address of four decimal numbers 0-255 ("192.168.1.64").
bool IsIPv4Address(const std::string& text);
// A value from the file as a message quotes it: its first NoticeQuoteLength bytes, each one
// that is no printable ASCII character shown as "?", and "..." when the value goes on.
constexpr size_t NoticeQuoteLength = 40;
std::string NoticeQuote(std::string_view value);
// Writes every key the preferences dialog sets, the nine options first, then the 48 colour
// channels. C64NetworkAddress is left as the file has it.
void WriteSettings(IniFile& ini, const SettingsOptions& options, const PaletteTable& custom);

} // namespace pixlor
