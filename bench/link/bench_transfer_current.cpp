// "Transfer current" of a multicolour bitmap over the network link to the fake C64 on 127.0.0.1:
// the time from queuing the picture to the acknowledgement of its last datagram, and the bytes
// on the wire against the picture's own size. The floor sends the same datagrams from a plain
// socket, each waiting for its acknowledgement, with no queue or worker in between.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "FakeC64.h"
#include "link/CodenetCom.h"
#include "link/SerialCom.h"
#include "link/PictureTransfer.h"
#include "machine/MachineState.h"

using namespace pixlor;
using namespace pixlor::test;

namespace {

MachineState MulticolourPicture()
{
    MachineState m;
    ResetVicRegisters(m);
    ApplyGfxMode(m, GfxMultiBitmap);
    m.VicBank = 1;
    for (size_t i = 0; i < m.C64Mem.size(); ++i)
        m.C64Mem[i] = uint8_t(i * 13 + (i >> 7));
    return m;
}

constexpr double PictureBytes = 8000 + 1000 + 1000; // bitmap, screen, colour RAM

void TransferCurrentMulticolourOverNetwork(benchmark::State& state)
{
    FakeUdpC64 c64;
    TransferJobList jobs;
    TransferStatusList status;
    TransferLinkHooks hooks;
    CodenetThread link(&jobs, &status, hooks, "127.0.0.1", c64.Port());
    const MachineState m = MulticolourPicture();
    for (auto _ : state) {
        QueueLiveUpdate(m, LiveUpdate::Picture, GfxMultiBitmap, &jobs, &status);
        // Every entry goes when its job is done, the last one when its last datagram is acknowledged.
        while (status.Count() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    const auto requests = c64.Requests();
    size_t bytes = 0;
    for (const auto& r : requests)
        bytes += r.Bytes.size();
    const double perPicture = double(bytes) / double(state.iterations());
    state.counters["datagrams"] = double(requests.size()) / double(state.iterations());
    state.counters["bytes_sent"] = perPicture;
    state.counters["picture_bytes"] = PictureBytes;
    state.counters["overhead_pct"] = (perPicture / PictureBytes - 1) * 100;
}
BENCHMARK(TransferCurrentMulticolourOverNetwork)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same datagrams, one request and its acknowledgement at a time.
void FloorSameDatagramsFromAPlainSocket(benchmark::State& state)
{
    FakeUdpC64 c64;
    std::vector<std::vector<uint8_t>> datagrams;
    {
        TransferJobList jobs;
        TransferStatusList status;
        CodenetThread link(&jobs, &status, {}, "127.0.0.1", c64.Port());
        QueueLiveUpdate(MulticolourPicture(), LiveUpdate::Picture, GfxMultiBitmap, &jobs, &status);
        while (status.Count() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (const auto& r : c64.Requests())
            datagrams.push_back(r.Bytes);
    }
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(c64.Port());
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
    for (auto _ : state) {
        for (const auto& d : datagrams) {
            send(s, d.data(), d.size(), 0);
            uint8_t reply[8];
            pollfd p{s, POLLIN, 0};
            poll(&p, 1, 2000);
            benchmark::DoNotOptimize(recv(s, reply, sizeof reply, 0));
        }
    }
    close(s);
    state.counters["datagrams"] = double(datagrams.size());
}
BENCHMARK(FloorSameDatagramsFromAPlainSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// "Transfer current" of the same picture over the serial link to the fake C64 on a
// pseudo-terminal: from queuing the picture until every job has ended. Side by side: a fresh
// link, and a link whose C64 was started again in the middle of a fetch (the fetch given up
// on) just before the first transfer; `first_s` is that first transfer, the iterations the ones
// after it.
void TransferCurrentOverSerial(benchmark::State& state, bool restartedMidFetch)
{
    FakeSerialC64 c64;
    PortSetting port(c64.Path(), "115200");
    TransferJobList jobs;
    TransferStatusList status;
    SerialThread link(&jobs, &status, {}, port.Source());
    const MachineState m = MulticolourPicture();
    const auto transfer = [&] {
        const auto start = std::chrono::steady_clock::now();
        QueueLiveUpdate(m, LiveUpdate::Picture, GfxMultiBitmap, &jobs, &status);
        while (status.Count() != 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    if (restartedMidFetch) {
        c64.PauseAnswer(64);
        const int32_t cut = TransferThread::QueueRead(0x1000, std::make_shared<std::vector<uint8_t>>(0x100), &jobs,
                                                      &status);
        WaitUntil([&] { return c64.Paused() && link.GetProgress(cut) == 64; });
        link.CancelJob(cut);
        WaitUntil([&] { return link.IsDone(cut); });
        link.RemoveStatus(cut);
        c64.Restart();
    }
    state.counters["first_s"] = transfer();
    for (auto _ : state)
        transfer();
}
BENCHMARK_CAPTURE(TransferCurrentOverSerial, FreshLink, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(TransferCurrentOverSerial, AfterARestartMidFetch, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
