// Reading an 8000 x 8000 BMP of 24 bits per pixel: the import's reader beside Qt's image reader
// alone, the least any reader built on it can do. CPU time per read, and the peak memory of one
// read as the counter PeakMB: each case reads once more in a child process that resets its
// high-water mark (/proc/self/clear_refs) and reports VmHWM less the VmRSS it started with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include "bench/support/BenchFile.h"
#include "pictures/PcPicture.h"
#include "pictures/PcPictureReader.h"
#include "tests/pictures/BmpWriter.h"

using namespace pixlor;

namespace {

constexpr int Side = 8000;

// The picture, written once into a temporary file removed at the end.
const std::string& LargeBmp()
{
    static const bench::BenchFile file(".bmp", [](const char* name, int) { // the import goes by the extension
        const uint32_t rowBytes = (Side * 3 + 3) / 4 * 4;
        const std::vector<uint8_t> head = test::BmpHeader(Side, Side, 24);
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
        std::vector<uint8_t> row(rowBytes, 0);
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                row[size_t(x) * 3] = uint8_t(x);
                row[size_t(x) * 3 + 1] = uint8_t(y);
                row[size_t(x) * 3 + 2] = uint8_t(x ^ y);
            }
            out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
        }
        out.close();
        return bool(out);
    });
    return file.Path();
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Runs work once in a child process: the memory it took at its peak in MB, or -1.
double PeakMB(const std::function<bool()>& work)
{
    int pipes[2];
    if (pipe(pipes) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipes[0]);
        long peak = -1;
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        const long start = StatusKb("VmRSS");
        if (clear && start >= 0 && work())
            peak = StatusKb("VmHWM") - start;
        const bool sent = write(pipes[1], &peak, sizeof peak) == ssize_t(sizeof peak);
        _exit(sent ? 0 : 1);
    }
    close(pipes[1]);
    long peak = -1;
    if (pid < 0 || read(pipes[0], &peak, sizeof peak) != ssize_t(sizeof peak))
        peak = -1;
    close(pipes[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return peak < 0 ? -1 : double(peak) / 1024.0;
}

bool QtReadAlone(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    QImageReader reader(&file, "bmp");
    QImage image;
    const bool ok = reader.read(&image) && !image.isNull();
    benchmark::DoNotOptimize(image.constBits());
    return ok;
}

bool ProgramRead(const std::string& path)
{
    PcPicture picture;
    const bool ok = ui::ReadPcPicture(QString::fromStdString(path), 320, 200, picture) == PictureError::None;
    benchmark::DoNotOptimize(picture.Pixels.data());
    return ok;
}

void Run(benchmark::State& state, bool (*read)(const std::string&))
{
    const std::string& path = LargeBmp();
    if (path.empty()) {
        state.SkipWithError("could not write the picture");
        return;
    }
    for (auto _ : state)
        if (!read(path)) {
            state.SkipWithError("read failed");
            return;
        }
    state.counters["PeakMB"] = PeakMB([&] { return read(path); });
}

// Qt's own limit (128 MiB) would refuse the picture; the program raises it for its reads.
void BM_QImageReaderRead(benchmark::State& state)
{
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    Run(state, QtReadAlone);
    QImageReader::setAllocationLimit(saved);
}
BENCHMARK(BM_QImageReaderRead)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);

void BM_ReadPcPicture(benchmark::State& state) { Run(state, ProgramRead); }
BENCHMARK(BM_ReadPcPicture)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);

} // namespace
