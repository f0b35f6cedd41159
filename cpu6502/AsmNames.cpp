/*
 * Resizes the case-insensitive name table. Reserve picks a power-of-two slot count of at least
 * twice the names, and Rehash moves every used slot into the new array.
 */
#include "cpu6502/AsmNames.h"

#include <algorithm>
#include <vector>

namespace pixlor::asmnames {

void NameTable::Reserve(size_t count)
{
    size_t slots = std::max<size_t>(64, slots_.size());
    while (slots < count * 2)
        slots *= 2;
    if (slots > slots_.size())
        Rehash(slots);
}

void NameTable::Rehash(size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.name)
            slots_[SlotOf(slot.Name(), Hash(slot.Name()))] = slot;
}

} // namespace pixlor::asmnames
