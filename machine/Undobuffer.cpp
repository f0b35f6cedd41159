#include "machine/Undobuffer.h"

#include <new>

namespace pixlor {

// ============================================================================================
// Snapshot undo
// ============================================================================================

int UndoKindSize(int kind)
{
    switch (kind) {
    case UndoText: return 2000;
    case UndoHires: return 9192;
    case UndoMulticolor: return 10192;
    case UndoSprites: return 530;
    case UndoCharset: return 2048;
    case UndoRegisters: return 47;
    default: return 0;
    }
}

UndoItem::UndoItem(std::string description, int kind, int size)
    : description_(std::move(description)), kind_(kind), size_(size),
      data_(size > 0 ? new (std::nothrow) uint8_t[size_t(size)]() : nullptr)
{
}

void UndoItem::Save(const MachineState& m, bool registers, uint32_t addr, uint32_t length)
{
    areas_.push_back({registers, addr, length});
    uint8_t* out = data_.get() + filled_;
    for (uint32_t i = 0; i < length; ++i)
        out[i] = registers ? m.VicReg[(addr + i) % m.VicReg.size()] : m.C64Mem[(addr + i) & 0xFFFF];
    filled_ += length;
}

void UndoItem::Restore(MachineState& m) const
{
    const uint8_t* in = data_.get();
    for (const Area& a : areas_) {
        for (uint32_t i = 0; i < a.Length; ++i) {
            if (a.Registers)
                m.VicReg[(a.Addr + i) % m.VicReg.size()] = in[i];
            else
                m.C64Mem[(a.Addr + i) & 0xFFFF] = in[i];
        }
        in += a.Length;
    }
}

bool UndoBuffer::Push(MachineState& m, int kind, const std::string& description)
{
    const int size = UndoKindSize(kind);
    if (size == 0)
        return false;
    if (kind == UndoCharset && CharsetInRomWindow(m))
        return false; // nothing in RAM to save
    try {
        auto item = std::make_unique<UndoItem>(description, kind, size);
        if (!item->Data())
            return false;
        const uint32_t screen = ScreenAddr(m), bitmap = BitmapAddr(m);
        switch (kind) {
        case UndoText:
            item->Save(m, false, screen, 1000);
            item->Save(m, false, ColorRamAddr, 1000);
            break;
        case UndoHires:
            item->Save(m, false, bitmap, 8192);
            item->Save(m, false, screen, 1000);
            break;
        case UndoMulticolor:
            item->Save(m, false, bitmap, 8192);
            item->Save(m, false, screen, 1000);
            item->Save(m, false, ColorRamAddr, 1000);
            break;
        case UndoSprites: {
            const uint32_t pointers = SpritePointersAddr(m);
            item->Save(m, false, pointers, 8);
            item->Save(m, true, 0x25, 10);
            for (uint32_t n = 0; n < 8; ++n)
                item->Save(m, false, SpriteBlockAddr(m, m.C64Mem[(pointers + n) & 0xFFFF]), 64);
            break;
        }
        case UndoCharset: item->Save(m, false, CharsetAddr(m), 2048); break;
        case UndoRegisters: item->Save(m, true, 0, 47); break;
        }
        items_.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false; // no memory for the snapshot: the edit goes ahead without one
    }
    if (OnChange)
        OnChange();
    return true;
}

bool UndoBuffer::Undo(MachineState& m)
{
    if (items_.empty())
        return false;
    items_.back()->Restore(m);
    items_.pop_back();
    if (OnChange)
        OnChange();
    return true;
}

std::string UndoBuffer::TopDescription() const { return items_.empty() ? std::string() : items_.back()->Description(); }

// ============================================================================================
// End of snapshot undo
// ============================================================================================

} // namespace pixlor
