#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/pak_format.h"
#include "framework/pak_interface.h"
#include "tests/support/temp_dir.h"
#include "tools/pak/pak_reader.h"
#include "tools/pak/pak_writer.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readWholeFile;
using testing_support::TempDir;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the pak program (killed after a minute) and collects its exit status and output.
RunResult RunPak(const TempDir& scratch, const std::vector<std::string>& args) {
    std::string command = "timeout -s KILL 60 " + Quote(testing_support::toolsDir() + "/pak");
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(scratch.file("run.stdout")) + " 2>" + Quote(scratch.file("run.stderr"));
    command += "; echo $? >" + Quote(scratch.file("run.status"));
    EXPECT_EQ(std::system(command.c_str()), 0);
    RunResult result;
    result.status = std::atoi(readWholeFile(scratch.file("run.status")).c_str());
    result.out = readWholeFile(scratch.file("run.stdout"));
    result.err = readWholeFile(scratch.file("run.stderr"));
    return result;
}

std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

TEST(PakTool, BuildListExtractRoundTrip) {
    TempDir work;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"src/config.xml", "<config/>\r\n"},
        {"src/Images/Foo.png", AllBytes()},
        {"src/images2/deep/er/x.bin", std::string(70000, 'x')},
        {"src/empty.txt", ""},
    };
    for (const auto& [path, data] : files) work.write(path, data);
    const std::string archive = work.file("out/data.pak");
    fs::create_directories(work.file("out"));

    RunResult built = RunPak(work, {"build", work.file("src"), archive});
    ASSERT_EQ(built.status, 0) << built.err;

    RunResult listed = RunPak(work, {"list", archive});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Sorted by name, "\" between folders, with sizes.
    std::vector<std::string> names;
    for (size_t start = 0, end; (end = listed.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = listed.out.substr(start, end - start);
        names.push_back(line.substr(line.rfind("  ") + 2));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Images\\Foo.png", "config.xml", "empty.txt", "images2\\deep\\er\\x.bin"}));
    EXPECT_NE(listed.out.find("     70000  "), std::string::npos) << listed.out;

    RunResult extracted = RunPak(work, {"extract", archive, work.file("copy")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const auto& [path, data] : files) {
        const std::string copy = work.file("copy" + path.substr(3));
        EXPECT_EQ(readWholeFile(copy), data) << copy;
        EXPECT_EQ(PakFormat::ToFileTime(fs::last_write_time(copy)),
                  PakFormat::ToFileTime(fs::last_write_time(work.file(path))))
            << copy;
    }

    // The same folder gives the same archive, byte for byte.
    ASSERT_EQ(RunPak(work, {"build", work.file("copy"), work.file("again.pak")}).status, 0);
    EXPECT_EQ(readWholeFile(work.file("again.pak")), readWholeFile(archive));

    // The mounting reader finds every entry by its folder path in any spelling.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(archive));
    for (const auto& [path, data] : files) {
        std::string asked = path.substr(4);
        for (char& c : asked) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        PakFileHandle* h = pak.FOpen(asked, "rb");
        ASSERT_TRUE(h && h->entry) << asked;
        std::string read(data.size() + 1, '\0');
        EXPECT_EQ(pak.FRead(read.data(), 1, read.size(), h), data.size());
        read.resize(data.size());
        EXPECT_EQ(read, data) << asked;
        pak.FClose(h);
    }
}

TEST(PakTool, RefusesBadInputWithAMessage) {
    TempDir work;
    work.write("plain.txt", "not an archive");
    work.write("clash/a.txt", "1");
    work.write("clash/A.TXT", "2");
    work.write("long/" + std::string(250, 'n') + "/x.txt", "too long a name");
    std::string archive;
    ASSERT_TRUE(PakTool::EncodeArchive({{"..\\escape.txt", "x", 0}}, &archive));
    work.write("escape.pak", archive);
    ASSERT_TRUE(PakTool::EncodeArchive({{"a.txt", "hello", 0}}, &archive));
    work.write("cut.pak", archive.substr(0, archive.size() - 1));
    std::string version = PakTool::Scramble(archive);
    version[4] = 1;
    work.write("version.pak", PakTool::Scramble(version));

    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"list", work.file("plain.txt")}, 1, "bad magic"},
        {{"list", work.file("version.pak")}, 1, "version 1"},
        {{"list", work.file("cut.pak")}, 1, "past the end"},
        {{"list", work.file("missing.pak")}, 1, "cannot read"},
        {{"extract", work.file("escape.pak"), work.file("dest")}, 1, "outside the folder"},
        {{"build", work.file("missing"), work.file("x.pak")}, 1, "not a folder"},
        {{"build", work.file("clash"), work.file("x.pak")}, 1, "letter case"},
        {{"build", work.file("long"), work.file("x.pak")}, 1, "longer than 255"},
        {{"build", work.file("clash")}, 2, "usage"},
        {{"frobnicate", "a", "b"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        const RunResult result = RunPak(work, c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(work.file("escape.txt")));
    EXPECT_FALSE(fs::exists(work.file("dest")));
    EXPECT_FALSE(fs::exists(work.file("x.pak")));
}

TEST(PakTool, DecodeKeepsDuplicatesInDirectoryOrder) {
    const std::vector<PakTool::PakFile> files = {{"b", "1", 1}, {"a", "22", 2}, {"b", "333", 3}};
    std::string archive;
    ASSERT_TRUE(PakTool::EncodeArchive(files, &archive));
    std::vector<PakTool::PakFile> decoded;
    std::string error;
    ASSERT_TRUE(PakTool::DecodeArchive(archive, &decoded, &error)) << error;
    ASSERT_EQ(decoded.size(), 3u);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(decoded[i].name, files[i].name);
        EXPECT_EQ(decoded[i].data, files[i].data);
        EXPECT_EQ(decoded[i].time, files[i].time);
    }
    EXPECT_FALSE(PakTool::EncodeArchive({{std::string(256, 'n'), "", 0}}, &archive, &error));
}

}  // namespace
