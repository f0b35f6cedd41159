/*
 * Checks the undo stack against a simulated C64 machine. Each push snapshots the memory and
 * register areas of one kind of edit, and each undo writes those bytes back and pops the entry.
 * The tests fill the machine with a pseudo-random pattern, push, then change every byte and
 * compare byte by byte, so a restored byte can be told from an untouched one. Snapshot areas get
 * absolute addresses from the VIC bank and $D018 when pushed, and undo writes to those addresses
 * whatever the bank is later. OnChange runs after each successful push or undo, and AllocateBlock
 * supplies each snapshot's storage.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "machine/MachineState.h"
#include "machine/Undobuffer.h"

using namespace pixlor;

namespace {

// A machine whose memory and registers all hold different-looking bytes.
MachineState Patterned(uint32_t seed)
{
    MachineState m;
    for (auto& b : m.C64Mem) {
        // A linear congruential step for each byte, keeping the top byte of the 32-bit state,
        // which varies more than its low bits.
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    // Only registers 0-46 get the pattern (1, 6, 11, ...), the 47 that an UndoRegisters snapshot
    // holds.
    for (int i = 0; i < 47; ++i)
        m.VicReg[size_t(i)] = uint8_t(i * 5 + 1);
    return m;
}

// Changes every byte so that none can keep its old value: ~b differs from b in all eight bits, and
// XOR with 0x5A always flips four. After an undo, a byte equal to its old value must have been
// restored.
void Scribble(MachineState& m)
{
    for (auto& b : m.C64Mem)
        b = uint8_t(~b);
    for (int i = 0; i < 48; ++i)
        m.VicReg[size_t(i)] ^= 0x5A;
}

struct KindRow {
    int kind;
    int size;
};
// Each size is the sum of its areas: text is 1000 screen + 1000 colour RAM = 2000; hires is 8192
// bitmap + 1000 screen = 9192; multicolour adds colour RAM for 10192; sprites are 8 pointers + 10
// registers + 8 blocks × 64 = 530; a character set is 2048; registers are 47.
const KindRow Kinds[] = {{UndoText, 2000},   {UndoHires, 9192},   {UndoMulticolor, 10192},
                         {UndoSprites, 530}, {UndoCharset, 2048}, {UndoRegisters, 47}};

TEST(UndoBufferTest, EachKindHasItsSizeAndDescription)
{
    UndoBuffer u;
    MachineState m = Patterned(1);
    // One buffer takes all six pushes, so the entries stack up and Top is always the latest.
    m.VicBank = 1; // keeps the character set out of the ROM window
    for (const KindRow& k : Kinds) {
        ASSERT_TRUE(u.Push(m, k.kind, "kind " + std::to_string(k.kind)));
        ASSERT_NE(u.Top(), nullptr);
        EXPECT_EQ(u.Top()->Kind(), k.kind);
        EXPECT_EQ(u.Top()->Size(), k.size);
        EXPECT_EQ(UndoKindSize(k.kind), k.size);
        // The area lengths must add up to Size, because the data block holds the areas back to
        // back.
        uint32_t saved = 0;
        for (const UndoItem::Area& a : u.Top()->Areas())
            saved += a.Length;
        EXPECT_EQ(saved, uint32_t(k.size));
        EXPECT_EQ(u.TopDescription(), "kind " + std::to_string(k.kind));
    }
    EXPECT_EQ(u.Count(), 6u);
}

TEST(UndoBufferTest, UndoOfEachKindRestoresWhatWasSaved)
{
    // Each kind gets a fresh machine and buffer, so restored counts from different kinds never
    // mix.
    for (const KindRow& k : Kinds) {
        SCOPED_TRACE(k.kind);
        MachineState m = Patterned(uint32_t(k.kind));
        m.VicBank = 3;
        m.Reg(D018) = 0x3A; // screen $CC00, bitmap $E000, character set $E800
        UndoBuffer u;
        ASSERT_TRUE(u.Push(m, k.kind, "edit"));
        const MachineState before = m;
        Scribble(m);
        const MachineState scribbled = m;
        ASSERT_TRUE(u.Undo(m));
        EXPECT_EQ(u.Count(), 0u);
        // Exactly the saved areas are back; everything else keeps the scribble.
        int restored = 0;
        // A byte equal to `before` was restored, since Scribble changed every byte. Any other byte
        // must still hold the scribble, so undo wrote nothing outside the saved areas.
        for (size_t a = 0; a < m.C64Mem.size(); ++a) {
            if (m.C64Mem[a] == before.C64Mem[a])
                ++restored;
            else
                ASSERT_EQ(m.C64Mem[a], scribbled.C64Mem[a]) << a;
        }
        // All 48 register slots are checked, including slot 47, which no kind saves.
        for (size_t r = 0; r < 48; ++r) {
            if (m.VicReg[r] == before.VicReg[r])
                ++restored;
            else
                ASSERT_EQ(m.VicReg[r], scribbled.VicReg[r]);
        }
        // Restored memory bytes and registers together must equal the kind's size, so the areas
        // neither overlap nor leave anything out.
        EXPECT_EQ(restored, k.size);
    }
}

TEST(UndoBufferTest, AreasOfEachKind)
{
    MachineState m = Patterned(7);
    m.VicBank = 1;
    m.Reg(D018) = 0x18; // screen $4400, bitmap $6000, character set $6000
    UndoBuffer u;
    // The expected memory areas, in snapshot order. Sprites and registers are left out because
    // some of their areas are not memory.
    struct Row {
        int kind;
        std::vector<std::pair<uint32_t, uint32_t>> memoryAreas;
    } rows[] = {
        {UndoText, {{0x4400, 1000}, {0xD800, 1000}}},
        {UndoHires, {{0x6000, 8192}, {0x4400, 1000}}},
        {UndoMulticolor, {{0x6000, 8192}, {0x4400, 1000}, {0xD800, 1000}}},
        {UndoCharset, {{0x6000, 2048}}},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(u.Push(m, r.kind, "x"));
        const auto& areas = u.Top()->Areas();
        ASSERT_EQ(areas.size(), r.memoryAreas.size());
        uint32_t offset = 0;
        // Snapshot data follows the area order. For hires, bytes 0-8191 come from $6000 and bytes
        // 8192-9191 from $4400, so `offset` is the sum of the earlier lengths.
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_FALSE(areas[i].Registers);
            EXPECT_EQ(areas[i].Addr, r.memoryAreas[i].first);
            EXPECT_EQ(areas[i].Length, r.memoryAreas[i].second);
            EXPECT_EQ(0, std::memcmp(u.Top()->Data() + offset, m.C64Mem.data() + areas[i].Addr, areas[i].Length));
            offset += areas[i].Length;
        }
    }
}

TEST(UndoBufferTest, SpriteSnapshotFollowsThePointers)
{
    MachineState m = Patterned(3);
    m.VicBank = 2;
    m.Reg(D018) = 0x10; // screen $8400, pointers $87F8
    // Pointers 0x80, 0x83, ... 0x95 select eight different blocks.
    for (int n = 0; n < 8; ++n)
        m.C64Mem[0x87F8 + n] = uint8_t(0x80 + n * 3);
    UndoBuffer u;
    ASSERT_TRUE(u.Push(m, UndoSprites, "Edit sprite"));
    const auto& areas = u.Top()->Areas();
    // One pointer area, one register area and eight sprite blocks.
    ASSERT_EQ(areas.size(), 10u);
    EXPECT_EQ(areas[0].Addr, 0x87F8u);
    EXPECT_TRUE(areas[1].Registers);
    // The register area starts at index 0x25 and holds 10 entries, $D025 to $D02E.
    EXPECT_EQ(areas[1].Addr, 0x25u);
    EXPECT_EQ(areas[1].Length, 10u);
    // Each block lies at the bank base + pointer × 64. Pointer 0x80 in bank 2 gives $8000 + $2000
    // = $A000.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(areas[size_t(2 + n)].Addr, 0x8000u + uint32_t(0x80 + n * 3) * 64);

    // Changing a pointer and the block it pointed to: undo brings both back.
    const MachineState before = m;
    // The pointer now reads 0x10 and the old block has changed. Undo must write the block back at
    // $A000, where it was taken, not where the new pointer aims.
    m.C64Mem[0x87F8] = 0x10;
    m.C64Mem[0x8000 + 0x80 * 64] ^= 0xFF;
    // $D02E lies in the saved register range.
    m.Reg(0xD02E) = 0;
    ASSERT_TRUE(u.Undo(m));
    EXPECT_EQ(m.C64Mem, before.C64Mem);
    EXPECT_EQ(m.VicReg, before.VicReg);
}

TEST(UndoBufferTest, RegisterSnapshotRestoresD02E)
{
    MachineState m;
    // ResetVicRegisters supplies the values checked after the undo: $D02E is 12 and $D020 is 14.
    ResetVicRegisters(m);
    UndoBuffer u;
    ASSERT_TRUE(u.Push(m, UndoRegisters, "register change"));
    m.Reg(0xD02E) = 1;
    m.Reg(0xD020) = 0;
    m.Reg(0xD02F) = 0x77; // not a VIC-II register: not saved
    u.Undo(m);
    EXPECT_EQ(m.Reg(0xD02E), 12);
    EXPECT_EQ(m.Reg(0xD020), 14);
    EXPECT_EQ(m.Reg(0xD02F), 0x77);
}

TEST(UndoBufferTest, CharacterSetInTheRomWindowIsNotSaved)
{
    MachineState m;
    ResetVicRegisters(m); // bank 0, character set at offset $1000
    UndoBuffer u;
    // In banks 0 and 2, offset $1000 falls in the ROM window, so Push returns false and stacks
    // nothing.
    for (uint16_t bank : {uint16_t(0), uint16_t(2)}) {
        m.VicBank = bank;
        EXPECT_FALSE(u.Push(m, UndoCharset, "charset"));
    }
    EXPECT_EQ(u.Count(), 0u);
    m.VicBank = 1;
    ASSERT_TRUE(u.Push(m, UndoCharset, "charset"));
    // Bank 1 has no ROM window there: $4000 + $1000 = $5000.
    EXPECT_EQ(u.Top()->Areas()[0].Addr, 0x5000u);
}

TEST(UndoBufferTest, SnapshotLandsWhereItWasTakenAfterBankOrModeChange)
{
    MachineState m = Patterned(9);
    ResetVicRegisters(m);
    ApplyGfxMode(m, GfxMultiBitmap); // screen $0400, bitmap $2000
    UndoBuffer u;
    ASSERT_TRUE(u.Push(m, UndoMulticolor, "multicolor drawing"));
    const MachineState before = m;
    for (uint32_t a = 0x2000; a < 0x4000; ++a)
        m.C64Mem[a] = 0;
    m.C64Mem[0x0400] ^= 0xFF;
    // The user switches bank and mode before undoing.
    m.VicBank = 1;
    ApplyGfxMode(m, GfxNormalText);
    const MachineState switched = m;
    u.Undo(m);
    // Undo must not write to the new bank's $4000-$7FFF. It writes back at $2000 and $0400, where
    // the snapshot was taken.
    for (uint32_t a = 0x4000; a < 0x8000; ++a)
        ASSERT_EQ(m.C64Mem[a], switched.C64Mem[a]) << "the new bank stays untouched";
    for (uint32_t a = 0x2000; a < 0x2000 + 8192; ++a)
        ASSERT_EQ(m.C64Mem[a], before.C64Mem[a]);
    EXPECT_EQ(m.C64Mem[0x0400], before.C64Mem[0x0400]);
}

TEST(UndoBufferTest, OtherKindsAndEmptyStackDoNothing)
{
    MachineState m = Patterned(2);
    const MachineState before = m;
    UndoBuffer u;
    int changes = 0;
    u.OnChange = [&] { ++changes; };
    // Kinds other than the six are refused, and none of them calls OnChange.
    for (int kind : {0, 7, -1, 100})
        EXPECT_FALSE(u.Push(m, kind, "nothing"));
    // Undo on an empty stack returns false and leaves memory as it was.
    EXPECT_FALSE(u.Undo(m));
    EXPECT_EQ(u.TopDescription(), "");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m.C64Mem, before.C64Mem);
}

TEST(UndoBufferTest, StackOrderAndChangeNotice)
{
    MachineState m = Patterned(4);
    UndoBuffer u;
    std::vector<std::string> seen;
    // OnChange runs after the stack has changed, so TopDescription read there sees the new top.
    // Push, push, undo, undo gives floodfill, drawing, floodfill, "".
    u.OnChange = [&] { seen.push_back(u.TopDescription()); };
    u.Push(m, UndoHires, "hires floodfill");
    // A change between the pushes makes the two snapshots differ.
    m.C64Mem[0x2000] ^= 1;
    u.Push(m, UndoHires, "hires drawing");
    u.Undo(m);
    u.Undo(m);
    EXPECT_EQ(seen, (std::vector<std::string>{"hires floodfill", "hires drawing", "hires floodfill", ""}));
}

TEST(UndoBufferTest, FailedAllocationPushesNothing)
{
    MachineState m;
    UndoBuffer u;
    int changes = 0;
    u.OnChange = [&] { ++changes; };
    // Static, so the captureless lambda can record the size without a capture.
    static size_t asked = 0;
    u.AllocateBlock = [](size_t size) -> uint8_t* {
        asked = size;
        return nullptr; // no memory left
    };
    const bool pushed = u.Push(m, UndoMulticolor, "multicolor drawing");
    // The allocator is asked for the whole kind size in one block: 10192 for multicolour.
    EXPECT_EQ(asked, size_t(UndoKindSize(UndoMulticolor)));
    EXPECT_FALSE(pushed);
    EXPECT_EQ(u.Count(), 0u);
    EXPECT_EQ(changes, 0);
    // With the default allocator back, the same buffer can push again.
    u.AllocateBlock = AllocateUndoBlock;
    EXPECT_TRUE(u.Push(m, UndoMulticolor, "multicolor drawing"));
    EXPECT_EQ(u.Count(), 1u);
    EXPECT_EQ(changes, 1);
}

} // namespace
