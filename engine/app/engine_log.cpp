/*
 * LogMessage and LogTimed check the master switch first. LogMessage cuts the formatted line with
 * CutUtf8 and appends it to the file named by LogFilePath under a mutex; all three functions end
 * by passing text to DeveloperOutput. LogTimed measures from the mark that MarkLogClock stores,
 * against a clock whose zero is its own first reading.
 */
#include "engine/app/engine_log.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/app/dev_settings.h"
#include "engine/app/utf8_cut.h"
#include "framework/app/app_data_dir.h"
#include "framework/app/plix_app_base.h"
#include "framework/text/string_format.h"
#include "platform/files/file_io.h"
#include "platform/system/debug_output.h"

namespace {

constexpr std::size_t kMaxLogLine = 1024;

std::chrono::steady_clock::time_point ProcessStart()
{
    // A function-local static, fixed at the first call and initialised once even when threads
    // race, so every reading shares that zero.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Milliseconds since the process (in practice: the first use of the clock) started.
int64_t ProcessClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ProcessStart())
        .count();
}

std::atomic<int64_t> gLogClockMark{0};
std::mutex gLogFileMutex;

bool DeveloperOutputWanted()
{
    static const bool wanted = [] {
        const char* value = std::getenv("QUILLORY_DEBUG");
        // The variable is read only once. Any value that is set, non-empty and not exactly "0"
        // counts as wanted, so "00" or "false" also turn the output on.
        return value && *value && std::string(value) != "0";
    }();
    return wanted;
}

void DeveloperOutput(const std::string& text)
{
    if (DeveloperOutputWanted())
        plat::debugOutput(text);
}

std::string FormatLine(const char* format, va_list args)
{
    std::string line = Plix::VFormat(format, args);
    CutUtf8(line, kMaxLogLine);
    return line;
}

}  // namespace

std::string LogFilePath()
{
    std::string folder = Plix::GetAppDataDir();
    // The application's own folder is used only when the data-folder lookup gives nothing.
    if (folder.empty() && Plix::gPlixApp)
        folder = Plix::gPlixApp->mAppDataFolder;
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + "casual.log";
}

void LogMessage(const char* format, ...)
{
    if (!DebugSettings::IsDebugEnabled())
        return;
    va_list args;
    va_start(args, format);
    const std::string line = FormatLine(format, args) + "\n";
    va_end(args);

    const std::string path = LogFilePath();
    if (!path.empty()) {
        // The lock covers creating the folder and the whole open-write-close, so lines from this
        // process's threads never interleave in the file.
        const std::lock_guard<std::mutex> lock(gLogFileMutex);
        std::error_code ignored;
        // The error_code form reports failure instead of throwing; such a failure shows up as the
        // open below failing.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        // A log that cannot be opened is skipped; the line still goes to the developer output.
        if (std::FILE* file = plat::openRegularFileStream(path, "ab")) {
            std::fwrite(line.data(), 1, line.size(), file);
            std::fflush(file);
            std::fclose(file);
        }
    }
    DeveloperOutput(line);
}

void LogTimed(const char* format, ...)
{
    if (!DebugSettings::IsDebugEnabled())
        return;
    va_list args;
    va_start(args, format);
    const std::string text = Plix::VFormat(format, args);
    va_end(args);

    const int64_t elapsed = ProcessClockMs() - gLogClockMark.load(std::memory_order_relaxed);
    const int hours = static_cast<int>(elapsed / 3600000);
    const int minutes = static_cast<int>((elapsed % 3600000) / 60000);
    // For example, 3723456 ms since the mark gives 1 h, 2 min and 3.456 s, printed as
    // "[01:02:03.456]".
    const float seconds = static_cast<float>((elapsed % 3600000) % 60000) / 1000.0f;
    DeveloperOutput(Plix::StrFormat("[%02d:%02d:%06.3f] %s\n", hours, minutes, seconds, text.c_str()));
}

int64_t MarkLogClock()
{
    const int64_t now = ProcessClockMs();
    gLogClockMark.store(now, std::memory_order_relaxed);
    return now;
}

void DebugPrint(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Plix::VFormat(format, args);
    va_end(args);
    DeveloperOutput(text);
}
