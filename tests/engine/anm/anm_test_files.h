#pragma once

// Animation files for the animation tests, built from the anm tool's text description.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/anm/anm_file.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"

namespace anmtest {

// The file bytes of a description (a bad description fails the test).
inline std::string AnmBytes(const std::string& text) {
    AnmFile file;
    std::string bytes;
    std::string error;
    EXPECT_TRUE(AnmTool::ParseAnmText(text, &file, &error)) << error;
    EXPECT_TRUE(AnmTool::EncodeAnm(file, &bytes, &error)) << error;
    return bytes;
}

inline bool Parse(const std::string& bytes, AnmFile& file, std::string* error = nullptr) {
    return ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file, error);
}

inline void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

inline std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// Where the writer puts things, as file offsets: the header, the blob's count and record pointer, the records,
// then the frame infos in record order, then the frame arrays.
constexpr std::size_t kCountAt = kAnmHeaderSize;
constexpr std::size_t kRecordsPointerAt = kAnmHeaderSize + 4;
constexpr std::size_t RecordAt(std::size_t i) { return kAnmHeaderSize + 8 + kAnmRecordSize * i; }
constexpr std::size_t InfoAt(std::size_t records, std::size_t i) { return RecordAt(records) + kAnmFrameInfoSize * i; }

}  // namespace anmtest
