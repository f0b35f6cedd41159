// The two-pass assembler's names (labels and variables), compared without regard to case as
// every other text of the program is (machine/AsciiCase.h): only a-z fold to A-Z and every
// other byte (UTF-8 included) stands for itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/AsciiCase.h"

namespace pixlor::asmnames {

// Names compared without regard to case, each with a value; open addressing over a power of
// two slots. The names are views (each under 4 GiB): the text they point into outlives the
// table's use (one compile).
class NameTable {
public:
    // The name's value, or null when the name is not in the table.
    const int32_t* Find(std::string_view name) const
    {
        if (slots_.empty())
            return nullptr;
        const Slot& slot = slots_[SlotOf(name, Hash(name))];
        return slot.name ? &slot.value : nullptr;
    }
    // The name's value; a missing name is added with the initial value (added tells which).
    int32_t& Insert(std::string_view name, int32_t initial, bool& added)
    {
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        Slot& slot = slots_[SlotOf(name, Hash(name))];
        added = !slot.name;
        if (added) {
            slot = Slot{name.data() ? name.data() : "", uint32_t(name.size()), initial};
            ++count_;
        }
        return slot.value;
    }
    // Room for count names without growing.
    void Reserve(size_t count);

private:
    // Small, since a compile touches the table's memory slot by slot.
    struct Slot {
        const char* name = nullptr; // null for a free slot
        uint32_t size = 0;
        int32_t value = 0;
        std::string_view Name() const { return {name, size}; }
    };

    static uint32_t Hash(std::string_view name)
    {
        uint32_t h = 2166136261u; // FNV-1a
        for (const char c : name)
            h = (h ^ uint8_t(AsciiUpper(c))) * 16777619u;
        return h;
    }
    // The slot that holds the name, or the free one where it belongs.
    size_t SlotOf(std::string_view name, uint32_t hash) const
    {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i].name && !EqualIgnoringCase(slots_[i].Name(), name))
            i = (i + 1) & mask;
        return i;
    }
    // Twice the slots (at least 64).
    void Grow() { Rehash(std::max<size_t>(64, slots_.size() * 2)); }
    // Slots of the given number (a power of two), every name moved to its new slot.
    void Rehash(size_t slots);

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

} // namespace pixlor::asmnames
