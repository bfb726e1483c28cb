#pragma once

#include <cstdint>
#include <string>

// The engine's developer log. LogMessage and LogTimed write only while the developer settings' master switch is
// on, which nothing in the shipped program turns on; DebugPrint always formats, and its text reaches standard
// error only when QUILLORY_DEBUG is set.

// Appends one line (at most 1024 bytes, then a line feed) to casual.log in the user data folder and sends it to
// the developer output. Never writes beside the program: the program folder may not be writable.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "[hh:mm:ss.sss] text" to the developer output, timed from the last MarkLogClock.
void LogTimed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Makes now the zero of LogTimed; returns the process clock in milliseconds.
int64_t MarkLogClock();
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where LogMessage writes: casual.log in the user data folder; empty while no user data folder is known.
std::string LogFilePath();
