// The user's options and the custom palette in the settings file: sections, keys, defaults and
// the rules for reading and writing them.
#pragma once

#include <cstdint>
#include <string>

#include "machine/Palette.h"
#include "main/IniFile.h"

namespace pixlor {

struct SettingsOptions {
    std::string ComPort = "COM1";
    std::string ComPortSpeed = "57600";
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
// keep their low 8 bits; GridColor is clamped to 0..15.
void ReadSettings(const IniFile& ini, SettingsOptions& options, PaletteTable& custom);
// Writes every key, the nine options first, then the 48 colour channels.
void WriteSettings(IniFile& ini, const SettingsOptions& options, const PaletteTable& custom);

} // namespace pixlor
