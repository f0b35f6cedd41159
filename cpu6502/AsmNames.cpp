#include "cpu6502/AsmNames.h"

#include <algorithm>

namespace pixlor::asmnames {

void NameTable::Grow()
{
    std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.used)
            slots_[SlotOf(slot.name, slot.hash)] = slot;
}

} // namespace pixlor::asmnames
