#include "platform/files/mapped_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/files/file_io.h"

using testing_support::TempDir;

namespace {

std::string contents(const plat::MappedFile& file) {
    return std::string(reinterpret_cast<const char*>(file.data()), static_cast<size_t>(file.size()));
}

TEST(MappedFile, MapsTheWholeFileAndOutlivesItsReplacement) {
    TempDir dir;
    std::string bytes(100000, 'a');
    bytes[0] = '\0';
    bytes.back() = 'z';
    const std::string path = dir.write("archive.pak", bytes);

    auto file = plat::MappedFile::open(path);
    ASSERT_TRUE(file);
    ASSERT_NE(file->data(), nullptr);
    EXPECT_EQ(file->size(), bytes.size());
    EXPECT_TRUE(contents(*file) == bytes);

    // Replacing the file on disk must not change what the open mapping shows.
    ASSERT_TRUE(plat::writeFileAtomic(path, "replacement"));
    EXPECT_TRUE(contents(*file) == bytes);
    auto fresh = plat::MappedFile::open(path);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(contents(*fresh), "replacement");
}

// The process's resident kB of the mapping that starts at data (its line in /proc/self/smaps).
size_t ResidentKb(const void* data) {
    std::ifstream smaps("/proc/self/smaps");
    char start[32];
    std::snprintf(start, sizeof start, "%lx-", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data)));
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.rfind(start, 0) == 0) inside = true;
        if (inside && line.rfind("Rss:", 0) == 0) return std::stoul(line.substr(4));
    }
    return SIZE_MAX;
}

// Pages let go are read again from the mapped file, even once another file has been renamed over it; ranges
// partly or wholly outside the file are cut to it. The file is larger than a batch of parts let go at once, so
// that the ranges below are let go, some alone, some gathered.
TEST(MappedFile, PagesForgottenAreReadAgainUnchanged) {
    TempDir dir;
    std::string bytes(plat::MappedFile::kForgetBatchBytes + 5 * 4096 + 123, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    const std::string path = dir.write("archive.pak", bytes);
    auto file = plat::MappedFile::open(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(contents(*file) == bytes);
    ASSERT_TRUE(plat::writeFileAtomic(path, "replacement"));

    const uint64_t size = bytes.size();
    const struct {
        uint64_t offset, length;
    } ranges[] = {{0, size}, {100, 3 * 4096}, {4096, 4096}, {size - 10, 1000}, {size, 1}, {size + 5000, 1},
                  {1, UINT64_MAX}, {0, 0}};
    for (const auto& range : ranges) {
        file->forget(range.offset, range.length);
        EXPECT_TRUE(contents(*file) == bytes) << range.offset << " + " << range.length;
    }
    auto empty = plat::MappedFile::open(dir.write("empty", ""));
    ASSERT_TRUE(empty);
    empty->forget(0, 100);

    // All of it at once, the parts waiting in the batch too: none of its pages stays resident, and a read maps
    // them again unchanged.
    file->forget(0, 4096);
    ASSERT_TRUE(contents(*file) == bytes);
    EXPECT_GE(ResidentKb(file->data()), bytes.size() / 1024 - 4);
    file->forgetAll();
    EXPECT_EQ(ResidentKb(file->data()), 0u);
    EXPECT_TRUE(contents(*file) == bytes);
    empty->forgetAll();
}

TEST(MappedFile, EmptyMissingAndFolder) {
    TempDir dir;
    auto empty = plat::MappedFile::open(dir.write("empty", ""));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_EQ(empty->data(), nullptr);

    EXPECT_FALSE(plat::MappedFile::open(dir.file("missing")));
    EXPECT_FALSE(plat::MappedFile::open(dir.path()));
}

}  // namespace
