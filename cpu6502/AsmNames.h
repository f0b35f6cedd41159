// The two-pass assembler's names (labels and variables) and how it compares words: without
// regard to case, where only a-z fold to A-Z and every other byte (UTF-8 included) stands for
// itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/AsciiCase.h"

namespace pixlor::asmnames {

// The assembler's words fold as every other text of the program does (machine/AsciiCase.h).
inline char Upper(char c) { return AsciiUpper(c); }
inline bool EqualNoCase(std::string_view a, std::string_view b) { return EqualIgnoringCase(a, b); }
inline bool EndsWithNoCase(std::string_view s, std::string_view suffix) { return EndsWithIgnoringCase(s, suffix); }

// Names compared without regard to case, each with a value; open addressing over a power of
// two slots. The names are views: the text they point into outlives the table's use (one
// compile).
class NameTable {
public:
    // The name's value, or null when the name is not in the table.
    const int32_t* Find(std::string_view name) const
    {
        if (slots_.empty())
            return nullptr;
        const Slot& slot = slots_[SlotOf(name, Hash(name))];
        return slot.used ? &slot.value : nullptr;
    }
    // The name's value; a missing name is added with the initial value (added tells which).
    int32_t& Insert(std::string_view name, int32_t initial, bool& added)
    {
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        const uint32_t hash = Hash(name);
        Slot& slot = slots_[SlotOf(name, hash)];
        added = !slot.used;
        if (added) {
            slot = Slot{name, hash, initial, true};
            ++count_;
        }
        return slot.value;
    }

private:
    struct Slot {
        std::string_view name;
        uint32_t hash = 0;
        int32_t value = 0;
        bool used = false;
    };

    static uint32_t Hash(std::string_view name)
    {
        uint32_t h = 2166136261u; // FNV-1a
        for (const char c : name)
            h = (h ^ uint8_t(Upper(c))) * 16777619u;
        return h;
    }
    // The slot that holds the name, or the free one where it belongs.
    size_t SlotOf(std::string_view name, uint32_t hash) const
    {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].used && !(slots_[i].hash == hash && EqualNoCase(slots_[i].name, name)))
            i = (i + 1) & mask;
        return i;
    }
    // Twice the slots (at least 64), every name moved to its new slot.
    void Grow();

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

} // namespace pixlor::asmnames
