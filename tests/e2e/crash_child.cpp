// A program that crashes on purpose, the way the argument says, with the framework's crash handler in force
// and its report in the folder given: "crash_child <kind> <folder>". It is also its own crash helper.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "framework/bits/buffer.h"
#include "framework/crash/crash_reporter.h"
#include "framework/demo/demo_crash_flush.h"
#include "platform/crash/crash_handler.h"
#include "platform/sound/sdl_sound_backend.h"
#include "platform/system/threads.h"

namespace {

// Each crash has a function of its own, kept out of line and away from the sanitizers' own checks, so that
// the report can be held against the symbol table.
// The compiler cannot see through it, so the write below is really made.
int* volatile gNowhere = nullptr;

[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] void CrashByNullWrite() { *gNowhere = 42; }

volatile int gZero = 0;
[[gnu::noinline, gnu::no_sanitize("undefined")]] int CrashByIntegerDivide(int value) { return value / gZero; }

[[gnu::noinline]] void CrashByAbort() { std::abort(); }

[[gnu::noinline]] void CrashByUncaughtException() { throw std::runtime_error("nobody catches this"); }

[[gnu::noinline, gnu::no_sanitize("address", "undefined")]] int CrashByRecursion(int depth) {
    volatile char frame[512];
    frame[depth % 512] = char(depth);
    // Far beyond any stack: the guard page is met long before.
    if (depth > (1 << 30)) return frame[1];
    return CrashByRecursion(depth + 1) + frame[0];
}

void FaultWhileReporting() { CrashByNullWrite(); }

// A loud square wave, a second of it, as a WAV file.
bool WriteTone(const std::string& path) {
    const uint32_t rate = 44100, frames = rate, bytes = frames * 4;
    std::string wav = "RIFF";
    const auto put32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += char(v >> (8 * i) & 0xFF);
    };
    const auto put16 = [&wav](uint16_t v) { wav += char(v & 0xFF), wav += char(v >> 8); };
    put32(36 + bytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1), put16(2), put32(rate), put32(rate * 4), put16(4), put16(16);
    wav += "data";
    put32(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint16_t sample = (i / 50) % 2 ? 12000 : uint16_t(-12000);
        put16(sample), put16(sample);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(wav.data(), 1, wav.size(), file) == wav.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (Plix::CrashReporter::IsCrashHelperCommand(argc, argv)) return Plix::CrashReporter::RunCrashHelper(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_child <kind> <folder>\n");
        return 2;
    }
    const std::string kind = argv[1];
    Plix::CrashReporter::Install(argv[2]);
    plat::CrashHandler::setApplicationText("Product: crash_child\r\nVersion: 1\r\n");

    if (kind == "null-write") CrashByNullWrite();
    if (kind == "divide") std::printf("%d\n", CrashByIntegerDivide(7));
    if (kind == "abort") CrashByAbort();
    if (kind == "uncaught") CrashByUncaughtException();
    if (kind == "recursion") std::printf("%d\n", CrashByRecursion(0));
    if (kind == "thread-recursion") {
        plat::Thread worker("recursion", [] { std::printf("%d\n", CrashByRecursion(0)); });
    }
    if (kind == "fault-while-reporting") {
        plat::CrashHandler::setReportHookForTests(FaultWhileReporting);
        CrashByAbort();
    }
    if (kind == "demo") {
        // A recording under way: the crash leaves it as a demo file beside the report.
        static Plix::Buffer stream;
        for (int i = 0; i < 40; ++i) stream.WriteBits(uint32_t(i * 37), 13);
        static int updates = 47;
        Plix::DemoCrashFlush::Arm(std::string(argv[2]) + "/run.dmo", 1234, "1.0", &stream, &updates);
        CrashByNullWrite();
    }
    if (kind == "sound") {
        // A tone plays on through the mixer (into the file of SDL's disk driver, which the test names) until the
        // crash.
        static plat::SdlSoundBackend sound;
        std::filesystem::create_directories(argv[2]);
        const std::string tone = std::string(argv[2]) + "/tone.wav";
        if (!WriteTone(tone) || sound.Start({}) < 0) return 4;
        const int sample = sound.LoadSample(tone, 0);
        if (sample == 0 || sound.PlaySample(sample, true, 0, true, plat::SoundBackend::kFullVolume,
                                            plat::SoundBackend::kCentrePan) == 0)
            return 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CrashByNullWrite();
    }
    if (kind == "two-threads") {
        // Two threads crash at once: one report, one death.
        plat::Thread a("a", [] { CrashByNullWrite(); });
        plat::Thread b("b", [] { CrashByNullWrite(); });
    }
    std::fprintf(stderr, "crash_child: unknown kind %s\n", kind.c_str());
    return 3;
}
