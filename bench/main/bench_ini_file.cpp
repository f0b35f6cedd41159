// Settings-file look-ups and writes against the length of the file, and the settings and
// layout round trip that start-up and the preferences dialog make. The floors: a hash-map
// look-up among as many keys, and reading and writing the text without looking anything up.
#include <benchmark/benchmark.h>

#include "machine/Palette.h"
#include "main/IniFile.h"
#include "main/Settings.h"
#include "main/WindowLayout.h"

#include <string>
#include <unordered_map>

using namespace pixlor;

namespace {

// keys lines in sections of 64 keys each.
std::string Document(int keys)
{
    std::string text = "; generated\n";
    for (int k = 0; k < keys; ++k) {
        if (k % 64 == 0)
            text += "\n[Section" + std::to_string(k / 64) + "]\n";
        text += "Key" + std::to_string(k) + "=" + std::to_string(k) + "\n";
    }
    return text;
}

std::string LastSection(int keys) { return "Section" + std::to_string((keys - 1) / 64); }

void BM_IniReadLastKey(benchmark::State& state)
{
    const int keys = int(state.range(0));
    IniFile ini;
    ini.Parse(Document(keys));
    const std::string section = LastSection(keys), key = "Key" + std::to_string(keys - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadInteger(section, key, -1));
}

void BM_IniReplaceLastKey(benchmark::State& state)
{
    const int keys = int(state.range(0));
    IniFile ini;
    ini.Parse(Document(keys));
    const std::string section = LastSection(keys), key = "Key" + std::to_string(keys - 1);
    int32_t value = 0;
    for (auto _ : state)
        ini.WriteInteger(section, key, ++value);
}

// 100 new keys into the file's first section and 100 into a new one. Each iteration starts
// from a copy of the freshly parsed document (untimed: the state Parse leaves, at a fraction
// of its cost); the largest file runs a fixed number of iterations, so that its set-up takes
// seconds, not minutes.
void BM_IniAdd200Keys(benchmark::State& state)
{
    IniFile original;
    original.Parse(Document(int(state.range(0))));
    IniFile ini;
    for (auto _ : state) {
        state.PauseTiming();
        ini = original; // the old document goes here, untimed
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k) {
            ini.WriteInteger("Section0", "New" + std::to_string(k), k);
            ini.WriteInteger("Fresh", "New" + std::to_string(k), k);
        }
        benchmark::ClobberMemory();
    }
}

void BM_FloorHashLookup(benchmark::State& state)
{
    const int keys = int(state.range(0));
    std::unordered_map<std::string, int> map;
    for (int k = 0; k < keys; ++k)
        map.emplace("Key" + std::to_string(k), k);
    const std::string key = "Key" + std::to_string(keys - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(key));
}

const char* const SettingsText = "[Serial]\nComPort=/dev/ttyUSB0\nComPortSpeed=38400\n\n[Editor]\nShowGrid=1\n"
                                 "GridColor=11\nLoadLayoutAtStart=0\n\n[External]\nExomizerPath=/usr/bin/exomizer\n";

void BM_IniSettingsRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        IniFile ini;
        ini.Parse(SettingsText);
        SettingsOptions options;
        PaletteTable custom = PresetPaletteDefault;
        ReadSettings(ini, options, custom);
        Layout layout{};
        ReadLayout(ini, layout);
        WriteSettings(ini, options, custom);
        WriteLayout(ini, layout);
        benchmark::DoNotOptimize(ini.Text());
    }
}

// The same text as the round trip writes, read and written back without a look-up.
void BM_FloorSettingsParseAndText(benchmark::State& state)
{
    IniFile full;
    full.Parse(SettingsText);
    SettingsOptions options;
    PaletteTable custom = PresetPaletteDefault;
    Layout layout{};
    WriteSettings(full, options, custom);
    WriteLayout(full, layout);
    const std::string text = full.Text();
    for (auto _ : state) {
        IniFile ini;
        ini.Parse(text);
        benchmark::DoNotOptimize(ini.Text());
    }
}

} // namespace

BENCHMARK(BM_IniReadLastKey)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_FloorHashLookup)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_IniReplaceLastKey)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(BM_IniAdd200Keys)->Arg(16)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IniAdd200Keys)->Arg(65536)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IniSettingsRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorSettingsParseAndText)->Unit(benchmark::kMicrosecond);
