// anm: builds sprite animation files from a text description and prints the description of one.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/anm/anm_file.h"
#include "platform/files/file_io.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"
#include "tools/build_dump_main.h"

namespace {

constexpr const char* kUsage =
    "usage: anm build TEXT FILE   make the animation FILE from the description TEXT\n"
    "       anm dump FILE         print the description of the animation FILE (builds back to the same records)\n"
    "       anm --help            this text and the description format\n";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "anm: %s\n", message.c_str());
    return 1;
}

int Build(const std::string& textPath, const std::string& outPath)
{
    std::string text;
    std::string error;
    if (!plat::readWholeFile(textPath, &text, &error))
        return Fail("cannot read " + textPath + ": " + error);
    AnmFile file;
    std::string bytes;
    if (!AnmTool::ParseAnmText(text, &file, &error))
        return Fail(textPath + ": " + error);
    if (!AnmTool::EncodeAnm(file, &bytes, &error))
        return Fail(textPath + ": " + error);
    if (!plat::writeFileAtomic(outPath, bytes, &error))
        return Fail("cannot write " + outPath + ": " + error);
    return 0;
}

int Dump(const std::string& path)
{
    std::string bytes;
    std::string error;
    if (!plat::readWholeFile(path, &bytes, &error))
        return Fail("cannot read " + path + ": " + error);
    AnmFile file;
    if (!ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file, &error))
        return Fail(path + ": " + error);
    std::string text;
    if (!AnmTool::FormatAnmText(file, &text, &error))
        return Fail(path + ": " + error);
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBuildDumpTool(argc, argv, kUsage, AnmTool::kAnmTextHelp, Build, Dump);
}
