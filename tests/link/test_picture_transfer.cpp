// "Transfer current" and the memory transfer dialog's logic, against the fake C64s: the one on a
// pseudo-terminal (serial link) and the one on 127.0.0.1 (network link).
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeC64.h"
#include "SessionParts.h"
#include "link/CodenetCom.h"
#include "link/LinkSession.h"
#include "link/MemoryTransfer.h"
#include "link/PictureTransfer.h"
#include "link/SerialCom.h"
#include "machine/MachineState.h"

using namespace pixlor;
using namespace pixlor::test;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

// A machine whose every byte tells where it lives, with the registers of one mode.
void FillMachine(MachineState& m, int mode, uint16_t bank, uint8_t d018)
{
    // Each byte is i * 7 + (i >> 8), cut to eight bits, so a block read from the wrong page or
    // offset differs from the right one; for example i = $0401 gives $1C07 + 4 = $1C0B, stored as
    // $0B.
    for (size_t i = 0; i < m.C64Mem.size(); ++i)
        m.C64Mem[i] = uint8_t(i * 7 + (i >> 8));
    m.VicBank = bank;
    m.Reg(D011) = 0x1B;
    m.Reg(D016) = 0x08;
    // $D018 is written after ApplyGfxMode, so the case's own value is the one that Expected reads
    // back and the link must send.
    ApplyGfxMode(m, mode);
    m.Reg(D018) = d018;
    m.Reg(D020) = 14;
    m.Reg(D021) = 6;
    m.Reg(D022) = 1;
    m.Reg(D023) = 2;
    m.Reg(D024) = 3;
}

// One memory block that the picture transfer must send, as an address and a byte count; the count
// is 32 bits wide because a bitmap is 8000 bytes.
struct Block {
    uint16_t Address;
    uint32_t Length;
};

// What one job looks like on the serial line.
void AppendSerial(Bytes& wire, uint16_t start, const uint8_t* data, uint32_t length)
{
    // The end is exclusive and wraps at 16 bits: a start of $FFFF and a length of 2 give $0001.
    const uint16_t end = uint16_t(start + length);
    // The command header is 'A', 'B', then the end and then the start, each low byte first; the
    // data follows with nothing between.
    wire.insert(wire.end(), {'A', 'B', uint8_t(end & 0xFF), uint8_t(end >> 8), uint8_t(start & 0xFF),
                             uint8_t(start >> 8)});
    wire.insert(wire.end(), data, data + length);
}

// ... and as write-memory requests (sequence number left 0).
void AppendRequests(std::vector<Bytes>& requests, uint16_t start, const uint8_t* data, uint32_t length)
{
    // Splits the block into chunks of at most 128 bytes: 1000 bytes give seven full chunks and one
    // of 104.
    for (uint32_t offset = 0; offset < length; offset += 128) {
        const uint32_t n = std::min<uint32_t>(128, length - offset);
        const uint16_t at = uint16_t(start + offset);
        // Unlike the serial header, the address and the count go high byte first here; byte 2 is
        // the sequence number, which the network test zeroes in what it receives before it
        // compares.
        Bytes r = {0xCA, 0x1F, 0, 0x04, uint8_t(at >> 8), uint8_t(at & 0xFF), uint8_t(n >> 8), uint8_t(n & 0xFF)};
        r.insert(r.end(), data + offset, data + offset + n);
        // Every request is padded to an even size; a chunk of odd length gets one zero byte at its
        // end.
        if (r.size() % 2)
            r.push_back(0);
        requests.push_back(r);
    }
}

// One picture setup: the mode and registers it is built from, plus the colour registers and memory
// blocks the transfer must send after the preamble.
struct PictureCase {
    const char* what;
    int mode;
    uint16_t bank;
    uint8_t d018;
    std::vector<uint16_t> colours; // $D022-$D024 sent after the preamble's five
    // Blocks are listed in the order they must go out, for example the bitmap, then the screen,
    // then colour RAM.
    std::vector<Block> blocks;
};

// Addresses follow the VIC-II layout: the bank base is bank * $4000, and the screen is (d018 >> 4)
// * $400 above it. For bank 1 with $1C, the screen is $4400 and the character set (d018 & $0E) *
// $400 + $4000 = $7000. With the screen at $0000, the block starts at $0002 and holds 998 bytes.
const PictureCase PictureCases[] = {
    {"text, bank 0, character ROM at $1000: no character set", GfxNormalText, 0, 0x14, {},
     {{0x0400, 1000}, {0xD800, 1000}}},
    {"text, bank 0, character ROM at $1800: no character set", GfxNormalText, 0, 0x16, {},
     {{0x0400, 1000}, {0xD800, 1000}}},
    {"text, bank 1, character set at $7000", GfxNormalText, 1, 0x1C, {},
     {{0x4400, 1000}, {0xD800, 1000}, {0x7000, 2048}}},
    {"multicolour text, bank 2, character set at $A000", GfxMultiText, 2, 0x18, {D022, D023},
     {{0x8400, 1000}, {0xD800, 1000}, {0xA000, 2048}}},
    {"extended-colour text, bank 3: $D000 is RAM to the VIC-II", GfxExtendedText, 3, 0x14, {D022, D023, D024},
     {{0xC400, 1000}, {0xD800, 1000}, {0xD000, 2048}}},
    {"hires bitmap, bank 0", GfxHiresBitmap, 0, 0x18, {}, {{0x2000, 8000}, {0x0400, 1000}, {0xD800, 1000}}},
    {"hires bitmap, screen at $0000: the processor port is left alone", GfxHiresBitmap, 0, 0x08, {},
     {{0x2000, 8000}, {0x0002, 998}, {0xD800, 1000}}},
    {"multicolour bitmap, bank 3 at the top of memory", GfxMultiBitmap, 3, 0x38, {},
     {{0xE000, 8000}, {0xCC00, 1000}, {0xD800, 1000}}},
    {"multicolour bitmap, bank 1", GfxMultiBitmap, 1, 0x78, {}, {{0x6000, 8000}, {0x5C00, 1000}, {0xD800, 1000}}},
};

// The pokes and blocks a case must produce, in order.
std::vector<std::pair<uint16_t, Bytes>> Expected(const MachineState& m, const PictureCase& c)
{
    // The preamble: $DD02 gets 3, $DD00 gets 3 - bank (bank 2 gives 1), then $D011, $D020, $D021,
    // $D016 and $D018 in exactly this order.
    std::vector<std::pair<uint16_t, Bytes>> jobs = {
        {0xDD02, {0x03}}, {0xDD00, {uint8_t(3 - c.bank)}}, {D011, {m.Reg(D011)}}, {D020, {m.Reg(D020)}},
        {D021, {m.Reg(D021)}}, {D016, {m.Reg(D016)}}, {D018, {m.Reg(D018)}}};
    // The mode's extra colour registers come after the preamble, before any memory block.
    for (uint16_t reg : c.colours)
        jobs.push_back({reg, {m.Reg(reg)}});
    for (const Block& b : c.blocks)
        jobs.push_back({b.Address, Bytes(m.C64Mem.begin() + b.Address, m.C64Mem.begin() + b.Address + b.Length)});
    return jobs;
}

} // namespace

// Runs every picture case over one serial link; the link is declared last, so it is destroyed
// before the job and status lists it was given.
TEST(TransferCurrent, SendsThePreambleAndTheBlocksOfEachModeAndBankOverTheSerialLink)
{
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "115200"};
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    SerialThread link(&jobs, &status, log.Hooks(), port.Source());
    for (const PictureCase& c : PictureCases) {
        SCOPED_TRACE(c.what);
        MachineState m;
        FillMachine(m, c.mode, c.bank, c.d018);
        Bytes want;
        // Concatenates the serial form of every poke and block, in order, into the exact byte
        // stream the fake must have received.
        for (const auto& [address, bytes] : Expected(m, c))
            AppendSerial(want, address, bytes.data(), uint32_t(bytes.size()));
        // The fake's wire is cleared per case, so each comparison sees only that case's bytes.
        c64.ClearWire();
        EXPECT_TRUE(QueueLiveUpdate(m, LiveUpdate::Picture, c.mode, &jobs, &status));
        // Waits for the full byte count first; the status check and the comparison would race the
        // link otherwise.
        ASSERT_TRUE(c64.WaitForWire(want.size()));
        // Nobody waits on these jobs, so the link itself must drop their status entries once they
        // finish.
        EXPECT_TRUE(WaitUntil([&] { return status.Count() == 0; })) << "nobody waits: the entries go";
        EXPECT_EQ(c64.Wire(), want);
    }
    // A whole run of cases must not produce a single log message.
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

TEST(TransferCurrent, SendsTheSameJobsAsDatagramsOverTheNetworkLink)
{
    FakeUdpC64 c64;
    TransferJobList jobs;
    TransferStatusList status;
    MessageLog log;
    CodenetThread link(&jobs, &status, log.Hooks(), "127.0.0.1", c64.Port());
    // Three cases cover a character set in bank 1, extended-colour text in bank 3, and a
    // multicolour bitmap at the top of memory.
    for (const PictureCase& c : {PictureCases[2], PictureCases[4], PictureCases[7]}) {
        SCOPED_TRACE(c.what);
        MachineState m;
        FillMachine(m, c.mode, c.bank, c.d018);
        std::vector<Bytes> want;
        for (const auto& [address, bytes] : Expected(m, c))
            AppendRequests(want, address, bytes.data(), uint32_t(bytes.size()));
        // The fake keeps every request it has received, so each case counts only those after this
        // mark.
        const size_t before = c64.Requests().size();
        EXPECT_TRUE(QueueLiveUpdate(m, LiveUpdate::Picture, c.mode, &jobs, &status));
        ASSERT_TRUE(c64.WaitForRequests(before + want.size()));
        EXPECT_TRUE(WaitUntil([&] { return status.Count() == 0; }));
        const auto requests = c64.Requests();
        ASSERT_EQ(requests.size(), before + want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            Bytes got = requests[before + i].Bytes;
            // The link numbers its requests itself; zeroing byte 2 matches the expected requests,
            // which carry 0.
            got[2] = 0;
            EXPECT_EQ(got, want[i]) << "request " << i;
        }
    }
    EXPECT_EQ(log.Messages(), std::vector<LinkMessage>{});
}

// No link runs here, so the queued jobs stay in jobs.Items and can be checked directly.
TEST(TransferCurrent, UpdatesThatAreNotAPicture)
{
    MachineState m;
    // Multicolour text in bank 2 with $D018 = $18, so a Registers update adds $D022 and $D023
    // after the seven preamble pokes.
    FillMachine(m, GfxMultiText, 2, 0x18);
    struct Case {
        const char* what;
        LiveUpdate update;
        int mode;
        bool known;
        std::vector<uint16_t> addresses;
    } cases[] = {
        {"a mode change: the preamble alone", LiveUpdate::Registers, GfxMultiText, true,
         {0xDD02, 0xDD00, D011, D020, D021, D016, D018, D022, D023}},
        {"the colour window: $D021 alone", LiveUpdate::Background, GfxMultiText, true, {D021}},
        {"an unknown mode: the preamble, then nothing", LiveUpdate::Picture, 7, false,
         {0xDD02, 0xDD00, D011, D020, D021, D016, D018}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferJobList jobs;
        TransferStatusList status;
        // The return value tells whether the mode was known; with mode 7 it is false, yet the
        // preamble is still queued.
        EXPECT_EQ(QueueLiveUpdate(m, c.update, c.mode, &jobs, &status), c.known);
        ASSERT_EQ(jobs.Items.size(), c.addresses.size());
        for (size_t i = 0; i < c.addresses.size(); ++i) {
            EXPECT_EQ(jobs.Items[i]->Type, JobKind::PokeByte);
            EXPECT_EQ(jobs.Items[i]->Address, c.addresses[i]);
            const uint16_t a = c.addresses[i];
            // The expected byte is 3 for $DD02, 3 - bank (here 1) for $DD00, and the register's
            // own value for anything else.
            EXPECT_EQ(jobs.Items[i]->Data[0], a == 0xDD02 ? 3 : a == 0xDD00 ? 3 - m.VicBank : m.Reg(a));
        }
    }
}

// ---------------------------------------------------------------- the dialog's logic

TEST(MemoryTransferFields, KeepEachOtherInStep)
{
    // Each case is the fields before an edit, which field was edited, and all five fields after
    // the other fields have been brought into step.
    struct Case {
        const char* what;
        MemTransferFields before;
        MemField edited;
        MemTransferFields after;
    } cases[] = {
        {"end after start gives the length", {u"0400", u"07E8", u"", u"", u""}, MemField::SourceEnd,
         {u"0400", u"07E8", u"03E8", u"", u"03E8"}},
        {"then a target start gives its end", {u"0400", u"07E8", u"03E8", u"C000", u"03E8"}, MemField::TargetStart,
         {u"0400", u"07E8", u"03E8", u"C000", u"C3E8"}},
        {"a start with no end is copied to the target", {u"1000", u"", u"", u"", u""}, MemField::SourceStart,
         {u"1000", u"", u"", u"1000", u"0000"}},
        {"a start with an end gives the length alone", {u"0400", u"0800", u"", u"", u""}, MemField::SourceStart,
         {u"0400", u"0800", u"0400", u"", u""}},
        {"a length gives the end and the target end", {u"0400", u"", u"0010", u"2000", u""}, MemField::Length,
         {u"0400", u"0410", u"0010", u"2000", u"2010"}},
        {"a length without a start does nothing", {u"", u"", u"0010", u"", u""}, MemField::Length,
         {u"", u"", u"0010", u"", u""}},
        {"an end below the start keeps its sign", {u"0800", u"0400", u"", u"", u""}, MemField::SourceEnd,
         {u"0800", u"0400", u"-0400", u"", u"-0400"}},
    };
    // Worked cases: $07E8 - $0400 gives a length of $03E8; a target start of $C000 plus that
    // length gives $C3E8; $0400 - $0800 gives -0400, sign kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemTransferFields f = c.before;
        // Changes f in place; the edited field decides which of the other fields are derived from
        // it.
        KeepFieldsInStep(f, c.edited);
        EXPECT_EQ(f.SourceStart, c.after.SourceStart);
        EXPECT_EQ(f.SourceEnd, c.after.SourceEnd);
        EXPECT_EQ(f.Length, c.after.Length);
        EXPECT_EQ(f.TargetStart, c.after.TargetStart);
        EXPECT_EQ(f.TargetEnd, c.after.TargetEnd);
    }
}

// An empty error string means the range is accepted; an end equal to $10000 is allowed because the
// end is exclusive.
TEST(MemoryTransferFields, RangesThatAreRefused)
{
    struct Case {
        const char* what;
        MemTransferFields f;
        const char* error;
    } cases[] = {
        {"no start", {u"", u"0800", u"", u"1000", u""}, "Error: Start address and/or end address missing!"},
        {"no end", {u"0400", u"", u"", u"1000", u""}, "Error: Start address and/or end address missing!"},
        {"no target", {u"0400", u"0800", u"", u"", u""}, "Error: Start address and/or end address missing!"},
        {"end equal to start", {u"0400", u"0400", u"", u"1000", u""},
         "Error: End address must be greater than start address!"},
        {"end below start", {u"0800", u"0400", u"", u"1000", u""},
         "Error: End address must be greater than start address!"},
        {"target range passes $FFFF", {u"0400", u"0600", u"", u"FF00", u""},
         "Error: The range must end at $FFFF or below!"},
        {"source end beyond the 64 KiB", {u"F000", u"10001", u"", u"1000", u""},
         "Error: The range must end at $FFFF or below!"},
        {"a start beyond the 64 KiB is no negative number", {u"FFFFFFF0", u"0010", u"", u"1000", u""},
         "Error: End address must be greater than start address!"},
        {"the whole memory, to itself", {u"0000", u"10000", u"", u"0000", u""}, ""},
        {"the last byte", {u"FFFF", u"10000", u"", u"FFFF", u""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemTransferPlan plan;
        // The plan is filled in only as far as this test needs; only the returned message is
        // compared.
        EXPECT_EQ(PlanMemoryTransfer(c.f, plan), c.error);
    }
}

namespace {

// A fixture with one running link session on the fake serial C64; members are built in the order
// declared, so c64 exists before port reads its path, and links is destroyed before log, port and
// c64.
class DialogTransfer : public testing::Test {
protected:
    FakeSerialC64 c64;
    PortSetting port{c64.Path(), "115200"};
    MessageLog log;
    LinkSession links;
    MachineState m;
    std::function<int64_t()> clockMs; // the runs' clock; empty: the steady clock

    void SetUp() override { Connect(); }
    void Connect(std::function<int64_t()> clock = {})
    {
        // Each call restarts the links with a new clock for the log hooks and also refills m, so a
        // later Connect in a test resets the machine's memory.
        links.Start(log.Hooks(std::move(clock)), port.Source(), "127.0.0.1"); // links running stop first
        // Each byte is i ^ (i >> 8): $23E8 gives $E8 ^ $23 = $CB.
        for (size_t i = 0; i < m.C64Mem.size(); ++i)
            m.C64Mem[i] = uint8_t(i ^ (i >> 8));
    }
    // The deadline is worked out for the port's own speed, 115200, so a working transfer never
    // hits it.
    static int64_t LongDeadline(uint32_t length) { return MemoryTransferDeadlineMs(length, "115200"); }
    // Starts the transfer and looks at it every 10 ms, as the dialog's timer does, until it ends;
    // `during` runs after each look.
    std::vector<std::string> Run(MemTransferFields f, MemDirection direction, bool* fetchedOut = nullptr,
                                 std::function<int64_t(uint32_t)> deadline = LongDeadline,
                                 const std::function<void(MemoryTransferRun&)>& during = {})
    {
        std::vector<std::string> lines;
        bool fetched = false;
        // The run uses clockMs, which tests may set before calling Run; when it is empty, the
        // steady clock is used.
        MemoryTransferRun run(links, clockMs);
        // When Start refuses, lines already hold its error; nothing is polled, and Running is not
        // checked.
        if (run.Start(m, f, direction, deadline, lines)) {
            EXPECT_TRUE(run.Running());
            const auto until = std::chrono::steady_clock::now() + 40s; // only a broken run takes this long
            // Poll returns true once the transfer has ended and reports through fetched whether
            // memory was written.
            while (!run.Poll(m, lines, fetched) && std::chrono::steady_clock::now() < until) {
                if (during)
                    during(run);
                std::this_thread::sleep_for(10ms);
            }
            EXPECT_FALSE(run.Running()) << "the transfer ended";
        }
        if (fetchedOut)
            *fetchedOut = fetched;
        return lines;
    }
    // Idle means nothing is queued and no status entry is left on the serial link.
    bool LinkIdle()
    {
        return WaitUntil(
            [&] { return links.QueuedJobs(LinkName::Serial) == 0 && links.StatusEntries(LinkName::Serial) == 0; });
    }
};

} // namespace

TEST_F(DialogTransfer, SendsARangeToTheTarget)
{
    // The fields already agree: $0410 - $0400 = $10 and $C000 + $10 = $C010.
    const auto lines = Run({u"0400", u"0410", u"0010", u"C000", u"C010"}, MemDirection::ToC64);
    EXPECT_EQ(lines, (std::vector<std::string>{"Copying 0010 bytes from 0400 to C000 (PC -> C64).", "Transfer completed"}));
    Bytes want;
    // The fake must have received one block write of $10 bytes of m's memory from $0400, placed at
    // $C000.
    AppendSerial(want, 0xC000, m.C64Mem.data() + 0x400, 0x10);
    ASSERT_TRUE(c64.WaitForWire(want.size())); // the fake reads the line on its own thread
    EXPECT_EQ(c64.Wire(), want);
    // Run polled the job to its end, so its status entry must already be gone.
    EXPECT_EQ(links.StatusEntries(LinkName::Serial), 0u) << "the waiter frees the entry";
}

TEST_F(DialogTransfer, FetchesARangeIntoMemory)
{
    {
        // The fake's memory is shared with its own thread, so it is only touched under MemLock.
        const std::lock_guard l(c64.MemLock);
        for (int i = 0; i < 0x3E8; ++i)
            c64.Mem[0x400 + i] = uint8_t(0xA0 + i);
    }
    bool fetched = false;
    const auto lines = Run({u"0400", u"07E8", u"03E8", u"2000", u"23E8"}, MemDirection::FromC64, &fetched);
    EXPECT_EQ(lines, (std::vector<std::string>{"Copying 03E8 bytes from 0400 to 2000 (C64 -> PC).", "8192, 0",
                                               "Transfer completed"}));
    EXPECT_TRUE(fetched);
    // Every fetched byte must have landed at the target $2000, not at the source address.
    for (int i = 0; i < 0x3E8; ++i)
        ASSERT_EQ(m.C64Mem[0x2000 + i], uint8_t(0xA0 + i)) << i;
    // The first byte past $2000 + $3E8 keeps the fill value $CB.
    EXPECT_EQ(m.C64Mem[0x23E8], uint8_t(0x23E8 ^ 0x23)) << "nothing past the range";
}

// A clock that stands until `from` holds, then moves a second at each reading: on this thread
// only (the run's clock runs out first) or on every other one (the link's does).
std::function<int64_t()> RacingClockFrom(std::function<bool()> from, bool onThisThread)
{
    // The counter is shared among all copies of the returned function and starts at 1000.
    auto now = std::make_shared<std::atomic<int64_t>>(1000);
    // The owner is the thread that creates the clock, which here is the test thread.
    return [now, from = std::move(from), onThisThread, owner = std::this_thread::get_id()] {
        // On the wrong side of the thread split, or before from() holds, the reading does not
        // move; otherwise each reading returns the value and adds one.
        if ((std::this_thread::get_id() == owner) != onThisThread || !from())
            return now->load();
        return now->fetch_add(1);
    };
}

TEST_F(DialogTransfer, AFailedTransferSaysSoAndAFailedFetchWritesNothing)
{
    // A C64 that does not answer is given up on by whichever clock runs out first: the run's,
    // which looks at the job on this thread and sees the clock race there, or the link's, racing
    // on its worker. Either way the time-out is told the same way. Each clock races only once
    // the link has what the case is about: the request on the line, or the half answer.
    const LinkMessage timedOut{"INFO", "Transfer timed out (6 seconds)"};
    // This text is logged when the C64 had begun its block and then stopped.
    const LinkMessage didNotFinish{"INFO", "Transfer timed out (6 seconds): the C64 did not finish the block it had "
                                           "begun. If its transfer program was started again, the next transfer "
                                           "starts afresh."};
    const std::vector<std::string> timedOutLines = {"Copying 0100 bytes from 0400 to 2000 (C64 -> PC).",
                                                    "Transfer timed out", "Transfer failed"};
    // Clears the wire before connecting, so the condition of six bytes on it is met by this
    // fetch's request header alone.
    const auto neverAnswers = [&](bool runsClock) {
        port.Set(c64.Path(), "115200");
        c64.SetMode(FakeSerialC64::Mode::SilentReads);
        c64.LimitReplies(0);
        c64.ClearWire();
        // The clock starts to race only once the request is on the line, so the time-out cannot
        // fire before the C64 was asked.
        Connect(RacingClockFrom([&] { return c64.Wire().size() >= 6; }, runsClock));
    };
    const auto answersHalf = [&](bool runsClock) {
        port.Set(c64.Path(), "115200");
        c64.SetMode(FakeSerialC64::Mode::Answer);
        // The fake answers only $80 of the $100 bytes asked for and then stops.
        c64.LimitReplies(0x80);
        Connect(RacingClockFrom(
            [&] {
                // The half has reached the job (the worker reads its own progress last).
                const TransferEnds e = LinkSessionParts::Of(links, LinkName::Serial);
                // While the session is being started or stopped the parts may be null; the clock
                // then stands.
                if (!e.Thread || !e.Jobs)
                    return false; // the link is being started or stopped
                // The job list is shared with the worker, so it is read under its lock.
                const std::lock_guard l(e.Jobs->Lock);
                return !e.Jobs->Items.empty() && e.Thread->GetProgress(e.Jobs->Items.front()->StatusHandle) == 0x80;
            },
            runsClock));
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        MemDirection direction;
        std::vector<std::string> lines;
        std::vector<LinkMessage> messages; // the link shows
    } cases[] = {
        {"a dead port, sending", [&] { port.Set("/nonexistent/pixlor-tty", "115200"); }, MemDirection::ToC64,
         {"Copying 0100 bytes from 0400 to 2000 (PC -> C64).", "Transfer failed"},
         {{"Error", "Error trying to init com port"}}},
        {"a dead port, fetching", [&] { port.Set("/nonexistent/pixlor-tty", "115200"); }, MemDirection::FromC64,
         {"Copying 0100 bytes from 0400 to 2000 (C64 -> PC).", "Transfer failed"},
         {{"Error", "Error trying to init com port"}}},
        {"a C64 that never answers, the run's clock first", [&] { neverAnswers(true); }, MemDirection::FromC64,
         timedOutLines, {timedOut}},
        {"a C64 that never answers, the link's clock first", [&] { neverAnswers(false); }, MemDirection::FromC64,
         timedOutLines, {timedOut}},
        {"a C64 that answers half, the run's clock first", [&] { answersHalf(true); }, MemDirection::FromC64,
         timedOutLines, {didNotFinish}},
        {"a C64 that answers half, the link's clock first", [&] { answersHalf(false); }, MemDirection::FromC64,
         timedOutLines, {didNotFinish}},
    };
    // Cases run in order on one fixture: the dead-port cases leave port pointing nowhere, and the
    // later cases set it back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changing the port alone is enough for the dead-port cases, because the link reads the
        // port through port.Source when a job starts.
        c.setUp();
        const auto before = m.C64Mem;
        const size_t shown = log.Messages().size();
        // fetched starts out true, so Run must clear it explicitly on a failure.
        bool fetched = true;
        EXPECT_EQ(Run({u"0400", u"0500", u"0100", u"2000", u"2100"}, c.direction, &fetched), c.lines);
        EXPECT_FALSE(fetched);
        EXPECT_TRUE(m.C64Mem == before) << "memory untouched";
        EXPECT_EQ(links.StatusEntries(LinkName::Serial), 0u);
        const std::vector<LinkMessage> messages = log.Messages();
        // Only messages logged during this case are compared.
        EXPECT_EQ(std::vector<LinkMessage>(messages.begin() + ptrdiff_t(shown), messages.end()), c.messages);
    }
}

TEST_F(DialogTransfer, ASlowC64IsGivenUpOnAtTheDeadlineAndCancelEndsATransferAtOnce)
{
    c64.SetMode(FakeSerialC64::Mode::Slow);
    // One byte every 20 ms keeps bytes moving, so the link's own stall time-out never fires.
    c64.SetByteInterval(20ms); // a byte now and then: never a stall
    // The runs' clock passes every deadline once the test says so.
    std::atomic<bool> late{false};
    // Until late is set the clock reads 0; after that it reads 2^40, which is past any deadline.
    clockMs = [&] { return late ? int64_t(1) << 40 : 0; };
    struct Case {
        const char* what;
        int64_t deadlineMs;
        bool cancel; // else the deadline passes
        const char* given;
    } cases[] = {
        {"the deadline passes", 400, false, "Transfer timed out"},
        {"the user cancels", 60000, true, "Transfer cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = m.C64Mem;
        bool fetched = true;
        int32_t progress = 0;
        // Reset for each case, so the second case does not start out already late.
        late = false;
        const auto lines = Run({u"0400", u"0500", u"0100", u"2000", u"2100"}, MemDirection::FromC64, &fetched,
                               [&](uint32_t length) {
                                   EXPECT_EQ(length, 0x100u);
                                   return c.deadlineMs;
                               },
                               [&](MemoryTransferRun& run) {
                                   progress = run.Progress();
                                   if (progress > 0 && c.cancel)
                                       run.Cancel();
                                   else if (progress > 0)
                                       late = true;
                               });
        // Given up on with bytes still to come: at 20 ms a byte, the rest takes five seconds.
        EXPECT_EQ(lines, (std::vector<std::string>{"Copying 0100 bytes from 0400 to 2000 (C64 -> PC).", c.given,
                                                   "Transfer failed"}));
        EXPECT_GT(progress, 0) << "bytes came, slowly";
        EXPECT_FALSE(fetched);
        EXPECT_TRUE(m.C64Mem == before) << "memory untouched";
        // The job must end and its entry go away even though the C64 is still sending.
        EXPECT_TRUE(LinkIdle()) << "the job ended and its entry went";
        // The C64 sends the rest of its block at once; the next job takes it off the line first.
        ASSERT_TRUE(c64.EndAnswer(FakeSerialC64::Mode::Slow));
    }
    // The next transfer gets its own bytes.
    {
        // New values at $0400, so that only this fetch's own bytes can match them.
        const std::lock_guard l(c64.MemLock);
        for (int i = 0; i < 0x10; ++i)
            c64.Mem[0x400 + i] = uint8_t(0x5A + i);
    }
    c64.SetMode(FakeSerialC64::Mode::Answer);
    late = false;
    // After both given-up fetches, a normal fetch in Answer mode must still complete.
    EXPECT_EQ(Run({u"0400", u"0410", u"0010", u"2000", u"2010"}, MemDirection::FromC64).back(), "Transfer completed");
    {
        const std::lock_guard l(c64.MemLock);
        EXPECT_TRUE(std::equal(m.C64Mem.begin() + 0x2000, m.C64Mem.begin() + 0x2010, c64.Mem.begin() + 0x400));
    }
    // Neither a deadline nor a cancel logs anything.
    EXPECT_TRUE(log.Messages().empty()) << "giving up shows no message";
}

TEST_F(DialogTransfer, AFetchRightAfterOneCancelledMidBlockCompletesWithItsOwnBytes)
{
    // The C64 pauses in the middle of the first block and, the cancel unknown to it, sends the
    // rest once the line has fallen quiet and the next fetch's request is on it; nothing times
    // out meanwhile.
    SettableClock linkClock;
    // The link's clock stands until the test advances it; Connect also refills m.
    Connect(linkClock.Clock());
    // The run's clock never moves, so only the cancel ends the first run.
    clockMs = [] { return int64_t(0); };
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t a = 0; a < c64.Mem.size(); ++a)
            c64.Mem[a] = uint8_t(a * 5 + (a >> 8));
    }
    // The fake stops after 64 bytes of its answer and waits to be resumed.
    c64.PauseAnswer(64);
    const auto before = m.C64Mem;
    // Cancels only once the link holds exactly the 64 bytes before the pause.
    const auto cancelInThePause = [&](MemoryTransferRun& run) {
        if (c64.Paused() && run.Progress() == 64)
            run.Cancel();
    };
    EXPECT_EQ(Run({u"1000", u"1100", u"0100", u"3000", u"3100"}, MemDirection::FromC64, nullptr, LongDeadline,
                  cancelInThePause),
              (std::vector<std::string>{"Copying 0100 bytes from 1000 to 3000 (C64 -> PC).", "Transfer cancelled",
                                        "Transfer failed"}));
    // A cancelled fetch writes nothing into m.
    EXPECT_TRUE(m.C64Mem == before);
    // The quiet time on the link's clock passes before the next fetch is queued.
    linkClock.Advance(SerialQuietSeconds);
    // Six unread bytes are the next fetch's request header; only then does the fake send the rest
    // of the old block, followed by the new answer.
    const auto resumeOnTheRequest = [&](MemoryTransferRun&) {
        if (c64.Paused() && c64.Unread() == 6)
            c64.ResumeAnswer(0ms);
    };
    EXPECT_EQ(Run({u"2000", u"2100", u"0100", u"3000", u"3100"}, MemDirection::FromC64, nullptr, LongDeadline,
                  resumeOnTheRequest)
                  .back(),
              "Transfer completed");
    const std::lock_guard l(c64.MemLock);
    // The new target must hold $2000's bytes, not the tail of the block from $1000.
    EXPECT_TRUE(std::equal(m.C64Mem.begin() + 0x3000, m.C64Mem.begin() + 0x3100, c64.Mem.begin() + 0x2000))
        << "the bytes of $2000, none of the rest of $1000";
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DialogTransfer, AFetchRightBehindACancelledLongOneCompletesWhileTheOldBlockStillComes)
{
    // The line is not silent while the C64 goes on with the rest of the long block, however long
    // that takes on either clock: the fetch behind it times out for neither.
    SettableClock linkClock;
    Connect(linkClock.Clock());
    // The run's clock in milliseconds, moved by the test alongside the link's clock.
    std::atomic<int64_t> nowMs{0};
    clockMs = [&] { return nowMs.load(); };
    {
        const std::lock_guard l(c64.MemLock);
        for (size_t a = 0; a < c64.Mem.size(); ++a)
            c64.Mem[a] = uint8_t(a * 9 + (a >> 8));
    }
    const auto before = m.C64Mem;
    // Pauses after $100 of the $B000 bytes; $C000 - $1000 = $B000.
    c64.PauseAnswer(0x100);
    EXPECT_EQ(Run({u"1000", u"C000", u"B000", u"1000", u"C000"}, MemDirection::FromC64, nullptr, LongDeadline,
                  [&](MemoryTransferRun& run) {
                      if (c64.Paused() && run.Progress() == 0x100)
                          run.Cancel();
                  }),
              (std::vector<std::string>{"Copying B000 bytes from 1000 to 1000 (C64 -> PC).", "Transfer cancelled",
                                        "Transfer failed"}));
    EXPECT_TRUE(m.C64Mem == before);

    // The C64 goes on a step at a time; after each step the fetch has taken it off the line,
    // and both clocks move on a second.
    // What the fetch took off the line so far: bytes of the old block it took as such, and the
    // first ones it keeps as its own until more than its own have come.
    const auto taken = [&] {
        const TransferEnds e = LinkSessionParts::Of(links, LinkName::Serial);
        const std::lock_guard l(e.Jobs->Lock);
        if (e.Jobs->Items.empty())
            return -1;
        // The job list is locked here, so its front job cannot go away while its handle is read.
        const int32_t h = e.Jobs->Items.front()->StatusHandle;
        return e.Thread->GetOwedTaken(h) + e.Thread->GetProgress(h);
    };
    int32_t stepped = 0;
    int steps = 0;
    // Acts only in a pause, once the fetch has taken everything let through so far; each step
    // moves both clocks one second and lets $200 more bytes through.
    const auto stepByStep = [&](MemoryTransferRun&) {
        if (!c64.Paused() || taken() != stepped)
            return;
        // After twelve steps of one second each, the rest of the old block and the fetch's answer
        // come at once.
        if (steps++ == 12) {
            c64.ResumeAnswer(0ms); // the rest at once
            return;
        }
        linkClock.Advance(1);
        nowMs += 1000;
        stepped += 0x200;
        c64.ResumeAnswerFor(0x200);
    };
    EXPECT_EQ(Run({u"0100", u"0200", u"0100", u"3000", u"3100"}, MemDirection::FromC64, nullptr, LongDeadline,
                  stepByStep),
              (std::vector<std::string>{"Copying 0100 bytes from 0100 to 3000 (C64 -> PC).", "12288, 0",
                                        "Transfer completed"}));
    // Twelve seconds of steps ran, which is twice the six seconds the time-out messages mention,
    // and the fetch still did not time out.
    EXPECT_GE(steps, 12) << "twelve seconds of the old block";
    const std::lock_guard l(c64.MemLock);
    EXPECT_TRUE(std::equal(m.C64Mem.begin() + 0x3000, m.C64Mem.begin() + 0x3100, c64.Mem.begin() + 0x0100))
        << "its own bytes";
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(DialogTransfer, ACancelledSendIsToldAsItIs)
{
    // Stands still, so only Advance can trigger the link's stall time-out.
    SettableClock linkClock; // stands still until the test moves it
    Connect(linkClock.Clock());
    const struct {
        const char* what;
        // When the C64 takes the rest, the cancelled send still completes and the block reaches
        // its memory whole.
        bool takesTheRest; // else the C64 takes nothing more
        std::vector<std::string> lines;
        size_t messages;
    } cases[] = {
        {"the C64 takes the rest", true,
         {"Copying 8000 bytes from 1000 to 1000 (PC -> C64).", "Transfer cancelled",
          "The block was finished before the transfer stopped", "Transfer completed"},
         0},
        {"the C64 takes nothing more", false,
         {"Copying 8000 bytes from 1000 to 1000 (PC -> C64).", "Transfer cancelled", "Transfer timed out",
          "Transfer failed"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stalled fake takes nothing, so the link's writer fills the line and blocks.
        c64.SetMode(FakeSerialC64::Mode::Stalled);
        const size_t shown = log.Messages().size();
        bool cancelled = false;
        EXPECT_EQ(Run({u"1000", u"9000", u"8000", u"1000", u"9000"}, MemDirection::ToC64, nullptr, LongDeadline,
                      [&](MemoryTransferRun& run) {
                          // Cancels once only, and only after the writer is blocked on a full
                          // line.
                          if (!cancelled) {
                              ASSERT_TRUE(c64.WaitForBlockedWriter());
                              run.Cancel();
                              cancelled = true;
                              if (c.takesTheRest)
                                  c64.SetMode(FakeSerialC64::Mode::Answer);
                          }
                          // The link's clock runs until the job ends: a full line may still take
                          // a few bytes now and then, and each restarts the wait.
                          if (!c.takesTheRest)
                              linkClock.Advance(TransferStallSeconds);
                      }),
                  c.lines);
        EXPECT_TRUE(LinkIdle());
        const std::vector<LinkMessage> messages = log.Messages();
        // One "still waits for" message when the C64 stopped, none when it took the rest.
        ASSERT_EQ(messages.size(), shown + c.messages);
        if (c.messages)
            EXPECT_TRUE(messages.back().Text.find("still waits for") != std::string::npos) << messages.back().Text;
        if (c.takesTheRest) {
            // Waits until the fake has read everything and expects no more block bytes, so its
            // memory is final before the compare.
            ASSERT_TRUE(WaitUntil([&] { return c64.Unread() == 0 && c64.WaitingFor() == 0; }));
            const std::lock_guard l(c64.MemLock);
            EXPECT_TRUE(std::equal(m.C64Mem.begin() + 0x1000, m.C64Mem.begin() + 0x9000, c64.Mem.begin() + 0x1000));
        }
        // The C64's program is started again, so the next case does not begin with it still
        // expecting block data.
        c64.Restart();
    }
}

TEST_F(DialogTransfer, ARunGoneBeforeItsFetchEndsLeavesTheJobItsBuffer)
{
    c64.SetMode(FakeSerialC64::Mode::Slow);
    c64.SetByteInterval(5ms);
    {
        // The run lives only inside this block and goes away while the fetch is still receiving.
        MemoryTransferRun run(links);
        std::vector<std::string> lines;
        ASSERT_TRUE(run.Start(m, {u"0400", u"0500", u"0100", u"2000", u"2100"}, MemDirection::FromC64, LongDeadline,
                              lines));
        // Waits until bytes have begun to arrive, or the job has already ended.
        ASSERT_TRUE(WaitUntil(
            [&] { return links.Progress(LinkName::Serial, 0) > 0 || links.StatusEntries(LinkName::Serial) == 0; }));
    } // the dialog went while bytes still arrive into the job's buffer
    // The job must still end and free its entry without the run that queued it.
    EXPECT_TRUE(LinkIdle());
}

TEST_F(DialogTransfer, ARefusedRangeQueuesNothing)
{
    // $FF00 + $200 passes $FFFF, so Start refuses and no Copying line is added.
    const auto lines = Run({u"0400", u"0600", u"0200", u"FF00", u"0100"}, MemDirection::FromC64);
    EXPECT_EQ(lines, std::vector<std::string>{"Error: The range must end at $FFFF or below!"});
    // A refused range leaves both the queue and the status list empty.
    EXPECT_EQ(links.QueuedJobs(LinkName::Serial), 0u);
    EXPECT_EQ(links.StatusEntries(LinkName::Serial), 0u);
}
