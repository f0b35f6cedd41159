/*
 * Maps the options and the 48 custom-palette channels to the settings file's sections and keys.
 * Each key is read with the current value as fallback and written back the same way. Reading also
 * checks the network address and clamps the grid colour, and NoticeQuote makes a file value fit
 * for a message.
 */
#include "main/Settings.h"

#include <algorithm>
#include <array>

#include <arpa/inet.h>

namespace pixlor {

namespace {
// These section names are the ones in the settings file; renaming one would lose the values
// already saved under it.
constexpr const char* Serial = "Serial";
constexpr const char* Editor = "Editor";
constexpr const char* External = "External";
constexpr const char* CustomPalette = "CustomPalete"; // the name files have always used
} // namespace

std::string CustomColorKey(int colour, int channel)
{
    static const char letters[3] = {'R', 'G', 'B'};
    // An out-of-range channel is clamped to the nearest letter: (3, 1) gives "Color_3_G" and (3,
    // 7) gives "Color_3_B". The colour number is used as given.
    return "Color_" + std::to_string(colour) + "_" + letters[std::clamp(channel, 0, 2)];
}

namespace {
// The 48 keys of the custom palette, made once: settings are read and written key by key.
const std::array<std::string, 48>& CustomColorKeys()
{
    // Index n*3 + c holds colour n, channel c, so index 7 is "Color_2_G". The table is built on
    // first use.
    static const std::array<std::string, 48> keys = [] {
        std::array<std::string, 48> k;
        for (int n = 0; n < 16; ++n)
            for (int c = 0; c < 3; ++c)
                k[size_t(n * 3 + c)] = CustomColorKey(n, c);
        return k;
    }();
    return keys;
}
} // namespace

bool IsIPv4Address(const std::string& text)
{
    // "255.255.255.255" is the longest; a longer value is refused without being read.
    if (text.size() > 15)
        return false;
    in_addr address{};
    // inet_pton returns 1 only for a complete dotted-decimal address.
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::string NoticeQuote(std::string_view value)
{
    std::string out;
    // A 45-byte value keeps 40 bytes and gains "...", giving 43 characters, which is what the
    // reserve covers.
    const size_t shown = std::min(value.size(), NoticeQuoteLength);
    out.reserve(shown + 3);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = uint8_t(value[i]);
        // Bytes outside 0x20-0x7E, including every byte of a multi-byte UTF-8 character, become
        // '?'.
        out += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    if (value.size() > shown)
        out += "...";
    return out;
}

void ReadSettings(const IniFile& ini, SettingsOptions& o, PaletteTable& custom, std::string* notice)
{
    o.ComPort = ini.ReadString(Serial, "ComPort", o.ComPort);
    o.ComPortSpeed = ini.ReadString(Serial, "ComPortSpeed", o.ComPortSpeed);
    // The address goes into a local first, so an invalid value never reaches the options.
    const std::string address = ini.ReadString(Serial, "C64NetworkAddress", o.C64NetworkAddress);
    if (IsIPv4Address(address)) {
        o.C64NetworkAddress = address;
    } else {
        o.C64NetworkAddress = DefaultC64NetworkAddress;
        if (notice)
            *notice = "The C64's network address \"" + NoticeQuote(address) +
                      "\" (C64NetworkAddress in the section [Serial] of the settings file) is not an IPv4 "
                      "address such as 192.168.1.64. The network link uses " +
                      DefaultC64NetworkAddress + ".";
    }
    o.ShowGrid = ini.ReadBool(Editor, "ShowGrid", o.ShowGrid);
    o.GridColor = ini.ReadInteger(Editor, "GridColor", o.GridColor);
    o.LoadLayoutAtStart = ini.ReadBool(Editor, "LoadLayoutAtStart", o.LoadLayoutAtStart);
    o.ShowActiveChar = ini.ReadBool(Editor, "ShowActiveChar", o.ShowActiveChar);
    o.DontReplaceColors = ini.ReadBool(Editor, "DontReplaceColors", o.DontReplaceColors);
    o.ExomizerPath = ini.ReadString(External, "ExomizerPath", o.ExomizerPath);
    o.RunExomizer = ini.ReadBool(External, "RunExomizer", o.RunExomizer);
    for (int n = 0; n < 16; ++n)
        for (int c = 0; c < 3; ++c) {
            uint8_t& channel = custom[size_t(n * 3 + c)];
            // The current channel is the fallback, and the narrowing cast keeps the low 8 bits, so
            // 300 becomes 44.
            channel = uint8_t(ini.ReadInteger(CustomPalette, CustomColorKeys()[size_t(n * 3 + c)], channel));
        }
    // Values outside the range are clamped after the read: 20 becomes 15 and -3 becomes 0.
    o.GridColor = std::clamp(o.GridColor, 0, 15);
}

void WriteSettings(IniFile& ini, const SettingsOptions& o, const PaletteTable& custom)
{
    ini.WriteString(Serial, "ComPort", o.ComPort);
    ini.WriteString(Serial, "ComPortSpeed", o.ComPortSpeed);
    ini.WriteBool(Editor, "ShowGrid", o.ShowGrid);
    ini.WriteInteger(Editor, "GridColor", o.GridColor);
    ini.WriteBool(Editor, "LoadLayoutAtStart", o.LoadLayoutAtStart);
    ini.WriteBool(Editor, "ShowActiveChar", o.ShowActiveChar);
    ini.WriteBool(Editor, "DontReplaceColors", o.DontReplaceColors);
    ini.WriteString(External, "ExomizerPath", o.ExomizerPath);
    ini.WriteBool(External, "RunExomizer", o.RunExomizer);
    for (int n = 0; n < 16; ++n)
        for (int c = 0; c < 3; ++c)
            ini.WriteInteger(CustomPalette, CustomColorKeys()[size_t(n * 3 + c)], custom[size_t(n * 3 + c)]);
}

} // namespace pixlor
