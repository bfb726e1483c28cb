#include "platform/files/mapped_file.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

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
