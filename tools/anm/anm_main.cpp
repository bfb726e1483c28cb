// anm: builds sprite animation files from a text description and prints the description of one.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anm/anm_file.h"
#include "framework/text/path_util.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/packed_page.h"
#include "platform/files/file_io.h"
#include "tools/anm/anm_text.h"
#include "tools/anm/anm_writer.h"
#include "tools/anm/sprite_pages.h"
#include "tools/build_dump_main.h"

namespace {

// Handed to RunBuildDumpTool together with the format help; pack and check are matched in main
// before it.
constexpr const char* kUsage =
    "usage: anm build TEXT FILE   make the animation FILE from the description TEXT\n"
    "       anm dump FILE         print the description of the animation FILE (builds back to the same records)\n"
    "       anm pack LIST ROOT MANIFEST\n"
    "                             the sprite pages of one drawing program: LIST holds its outputs, one a line,\n"
    "                             \"anm<TAB>TEXT<TAB>NAME\" or \"picture<TAB>PNG<TAB>NAME\"; the animations are\n"
    "                             written under ROOT by their NAMEs with the pictures they name cut into pages\n"
    "                             (the others copied as they are), and MANIFEST lists the pictures written\n"
    "       anm check ROOT        check the animations ROOT/anm/*.anm and the pictures they name: every frame\n"
    "                             its alpha box, no two pictures alike (one problem a line; status 1 for any)\n"
    "       anm --help            this text and the description format\n";

// Prints the message under the tool's name on stderr and returns 1, so each step can end its
// command with return Fail(...) and the process exits with status 1.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "anm: %s\n", message.c_str());
    return 1;
}

// Each step runs only when the one before it succeeded, so nothing is written to outPath until the
// description has been read, parsed and encoded.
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

// The reverse of Build: the binary file is parsed into an AnmFile and formatted as description
// text, and stdout gets the text only after formatting succeeded.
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
    // A failed flush turns into status 1 rather than a silently cut dump.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// A drawn sheet (PNG) or a packed page (whatever form the page was written in).
bool ReadSheet(const std::string& path, AtlasTool::AtlasImage* image)
{
    const std::unique_ptr<ImageLib::Image> decoded = LoadImageFile(path, false);
    if (!decoded)
        return false;
    image->width = decoded->GetWidth();
    image->height = decoded->GetHeight();
    const std::uint32_t* bits = decoded->GetBits();
    // The width is widened to size_t before the product, so the pixel count is computed without
    // int overflow; the pixels are copied, so image keeps them after decoded is freed at return.
    image->pixels.assign(bits, bits + static_cast<std::size_t>(image->width) * image->height);
    return true;
}

// Pages are written as .lzp pictures in the packed form, the one the 2-D road draws from: the day's load takes
// them all into place as they are.
bool WritePage(const std::string& path, const AtlasTool::AtlasImage& page)
{
    ImageLib::Image image;
    if (!image.Allocate(page.width, page.height))
        return false;
    // The page's pixels are row-major, the same layout ReadSheet copies out of a decoded image.
    std::copy(page.pixels.begin(), page.pixels.end(), image.GetBits());
    return ImageLib::WritePackedPage(path, image);
}

// The page's name: its first sheet's, in the page's own form.
std::string PageFileName(const std::string& sheet)
{
    return Plix::GetFileDir(sheet, true) + Plix::GetFileName(sheet, true) + ".lzp";
}

bool MakeFolderOf(const std::string& path)
{
    std::error_code ec;
    // Creates each missing folder above the file; a folder that already exists is no error, and
    // failures come back through ec instead of an exception.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return !ec;
}

// The pictures a drawing program writes, with those its animations name cut into sprite pages; the pictures the
// previous run listed and this one does not are removed, so that none is left behind to be packed.
int Pack(const std::string& listPath, const std::string& root, const std::string& manifestPath)
{
    std::string text;
    std::string error;
    if (!plat::readWholeFile(listPath, &text, &error))
        return Fail("cannot read " + listPath + ": " + error);
    std::vector<std::pair<std::string, std::string>> anms;      // text, name
    std::map<std::string, std::string> pictures;                // name -> png
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        // KIND, FILE and NAME are split at the first two tabs, and the name keeps the rest of the
        // line: "anm<TAB>a.txt<TAB>anm/a.anm" gives kind anm, file a.txt, name anm/a.anm. A line
        // with fewer than two tabs is refused.
        const std::size_t a = line.find('\t');
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos)
            return Fail(listPath + ": not KIND<TAB>FILE<TAB>NAME: " + line);
        const std::string kind = line.substr(0, a);
        const std::string file = line.substr(a + 1, b - a - 1);
        const std::string name = line.substr(b + 1);
        // Animations keep their listed order and any repeats, while pictures are keyed by output
        // name, so a later line with the same name replaces the earlier file.
        if (kind == "anm")
            anms.emplace_back(file, name);
        else if (kind == "picture")
            pictures[name] = file;
        else
            return Fail(listPath + ": unknown kind " + kind);
    }

    std::vector<AnmFile> files(anms.size());
    std::set<std::string> named;
    for (std::size_t i = 0; i < anms.size(); ++i) {
        std::string description;
        if (!plat::readWholeFile(anms[i].first, &description, &error))
            return Fail("cannot read " + anms[i].first + ": " + error);
        if (!AnmTool::ParseAnmText(description, &files[i], &error))
            return Fail(anms[i].first + ": " + error);
        // named gathers each distinct picture name any record uses, across all animations; only
        // these are read and packed, and the other pictures are copied later as they are.
        for (const AnmRecord& record : files[i].records)
            if (!record.image.empty())
                named.insert(record.image);
    }
    std::map<std::string, AtlasTool::AtlasImage> sheets;
    // Each named picture must be among the listed outputs, and the first one missing or unreadable
    // ends the run before anything is written.
    for (const std::string& name : named) {
        const auto found = pictures.find(name);
        if (found == pictures.end())
            return Fail("a record names " + name + ", which its drawing program does not draw");
        if (!ReadSheet(found->second, &sheets[name]))
            return Fail("cannot read the PNG picture " + found->second);
    }
    std::vector<AnmTool::SpritePage> pages;
    if (!AnmTool::PackSpritePages(files, sheets, &pages, &error))
        return Fail(error);
    // The pages now hold the pixels the records show, so the decoded sheets are dropped before the
    // pages are written.
    sheets.clear();
    std::map<std::string, std::string> renamed;
    // Each page was named after its first sheet, and the records name their page by that same
    // sheet name; renamed maps it to the page's file name so both the page and its records are
    // pointed at the file.
    for (AnmTool::SpritePage& page : pages)
        page.name = renamed[page.name] = PageFileName(page.name);
    for (AnmFile& file : files)
        for (AnmRecord& record : file.records)
            if (const auto found = renamed.find(record.image); found != renamed.end())
                record.image = found->second;

    std::string manifest;
    std::set<std::string> written;
    // Pages first, then the unnamed pictures copied unchanged, then the encoded animations;
    // written collects the names under root that this run produced, for the manifest.
    for (const AnmTool::SpritePage& page : pages) {
        const std::string path = root + "/" + page.name;
        if (!MakeFolderOf(path) || !WritePage(path, page.image))
            return Fail("cannot write " + path);
        written.insert(page.name);
    }
    for (const auto& [name, png] : pictures) {
        if (named.count(name))
            continue;
        const std::string path = root + "/" + name;
        std::error_code ec;
        if (!MakeFolderOf(path) ||
            !std::filesystem::copy_file(png, path, std::filesystem::copy_options::overwrite_existing, ec))
            return Fail("cannot copy " + png + " to " + path);
        written.insert(name);
    }
    // The animations are encoded only now, after their records were pointed at the page files.
    for (std::size_t i = 0; i < anms.size(); ++i) {
        std::string bytes;
        if (!AnmTool::EncodeAnm(files[i], &bytes, &error))
            return Fail(anms[i].first + ": " + error);
        const std::string path = root + "/" + anms[i].second;
        if (!MakeFolderOf(path) || !plat::writeFileAtomic(path, bytes, &error))
            return Fail("cannot write " + path + ": " + error);
    }
    // Each name in the previous manifest that this run did not write is deleted from root; with no
    // manifest to read, as on a first run, nothing is removed, and removal errors are ignored.
    std::string previous;
    if (plat::readWholeFile(manifestPath, &previous, nullptr)) {
        std::istringstream old(previous);
        while (std::getline(old, line))
            if (!line.empty() && !written.count(line)) {
                std::error_code ec;
                std::filesystem::remove(root + "/" + line, ec);
            }
    }
    // The new manifest lists written in sorted order, one name a line, the form read back above on
    // the next run.
    for (const std::string& name : written)
        manifest += name + "\n";
    if (!plat::writeFileAtomic(manifestPath, manifest, &error))
        return Fail("cannot write " + manifestPath + ": " + error);
    return 0;
}

int Check(const std::string& root)
{
    std::map<std::string, AnmFile> files;
    std::map<std::string, AtlasTool::AtlasImage> pictures;
    std::vector<std::string> problems;
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    // An error opening the folder leaves the loop empty and is reported through ec just after it.
    for (const auto& entry : std::filesystem::directory_iterator(root + "/anm", ec))
        if (entry.path().extension() == ".anm")
            paths.push_back(entry.path());
    if (ec)
        return Fail("cannot list " + root + "/anm: " + ec.message());
    // Sorting makes the files, and so the printed problems, come in the same order on every run.
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        const std::string name = "anm/" + path.filename().string();
        std::string bytes;
        std::string error;
        // The entry is made before loading, so a file that fails to load still sits in files under
        // its name when the pages are checked.
        AnmFile& file = files[name];
        if (!plat::readWholeFile(path.string(), &bytes, &error) ||
            !ParseAnmFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file, &error)) {
            problems.push_back(name + ": does not load: " + error);
            continue;
        }
        // Each picture is read once however many records name it; one that cannot be read is taken
        // out of the map again, so the check finds no picture under that name.
        for (const AnmRecord& record : file.records)
            if (!record.image.empty() && !pictures.count(record.image) &&
                !ReadSheet(root + "/" + record.image, &pictures[record.image]))
                pictures.erase(record.image);
    }
    for (const std::string& problem : AnmTool::CheckSpritePages(files, pictures))
        problems.push_back(problem);
    // One problem a line on stdout, and any problem makes the status 1.
    for (const std::string& problem : problems)
        std::printf("%s\n", problem.c_str());
    std::fflush(stdout);
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // pack and check are picked out by their exact argument counts; each other command line,
    // build, dump and --help among them, goes to RunBuildDumpTool with the usage, the format help
    // and the two handlers.
    if (argc == 5 && std::string(argv[1]) == "pack")
        return Pack(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::string(argv[1]) == "check")
        return Check(argv[2]);
    return RunBuildDumpTool(argc, argv, kUsage, AnmTool::kAnmTextHelp, Build, Dump);
}
