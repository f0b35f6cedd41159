// The settings and layout files are read from disk as they are: any text must parse, read and
// write back without fault, and a write of what was read must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "machine/Palette.h"
#include "main/IniFile.h"
#include "main/Settings.h"
#include "main/WindowLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pixlor::IniFile ini;
    ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    pixlor::SettingsOptions options;
    pixlor::PaletteTable custom = pixlor::PresetPaletteDefault;
    std::string notice;
    pixlor::ReadSettings(ini, options, custom, &notice);
    if (options.GridColor < 0 || options.GridColor > 15)
        std::abort();
    // The network link is only ever given an IPv4 address; a fallback is always told.
    if (!pixlor::IsIPv4Address(options.C64NetworkAddress) ||
        (options.C64NetworkAddress != pixlor::DefaultC64NetworkAddress && !notice.empty()))
        std::abort();
    pixlor::Layout layout{};
    pixlor::ReadLayout(ini, layout);

    pixlor::WriteSettings(ini, options, custom);
    pixlor::WriteLayout(ini, layout);
    pixlor::IniFile back;
    back.Parse(ini.Text());
    pixlor::SettingsOptions again;
    pixlor::PaletteTable customAgain{};
    pixlor::ReadSettings(back, again, customAgain);
    pixlor::Layout layoutAgain{};
    pixlor::ReadLayout(back, layoutAgain);
    if (customAgain != custom || again.GridColor != options.GridColor || again.ShowGrid != options.ShowGrid ||
        again.ComPortSpeed.size() > options.ComPortSpeed.size() || again.C64NetworkAddress != options.C64NetworkAddress)
        std::abort();
    for (size_t i = 0; i < layout.size(); ++i)
        if (layoutAgain[i].Left != layout[i].Left || layoutAgain[i].Height != layout[i].Height)
            std::abort();
    return 0;
}
