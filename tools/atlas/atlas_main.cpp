// atlas: packs PNG pictures into the pages of a texture atlas pack and lists a pack.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/xml/xml_access.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "platform/files/file_io.h"
#include "tools/atlas/atlas_packer.h"
#include "tools/build_dump_main.h"

namespace {

// Handed to RunBuildDumpTool along with the description help.
constexpr const char* kUsage =
    "usage: atlas build TEXT OUTPUT   pack the pictures the description TEXT names into OUTPUT_atlaspack.xml\n"
    "                                 and its pages OUTPUT_00.png, OUTPUT_01.png, ...\n"
    "       atlas dump PACK           list the pack PACK (PACK_atlaspack.xml and its pages)\n"
    "       atlas --help              this text and the description format\n";

constexpr const char* kPackSuffix = "_atlaspack.xml";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "atlas: %s\n", message.c_str());
    return 1;
}

// Keeps the trailing slash so picture names can be appended: "art/list.txt" gives "art/". A path
// without a slash gives an empty folder, so pictures are looked up relative to the working
// directory.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// False when ReadPngImage returns no image; otherwise copies width x height 32-bit pixels from the
// decoded bits.
bool ReadPicture(const std::string& path, AtlasTool::AtlasImage* image)
{
    const std::unique_ptr<ImageLib::Image> decoded = ReadPngImage(path);
    if (!decoded)
        return false;
    image->width = decoded->GetWidth();
    image->height = decoded->GetHeight();
    const std::uint32_t* bits = decoded->GetBits();
    image->pixels.assign(bits, bits + static_cast<std::size_t>(image->width) * image->height);
    return true;
}

// Reads and parses the description, then loads every picture relative to the description's folder
// and packs them. Writes the pages, and the pack XML last. Each failure prints one stderr line and
// returns 1.
int Build(const std::string& textPath, const std::string& output)
{
    std::string text;
    std::string error;
    if (!plat::readWholeFile(textPath, &text, &error))
        return Fail("cannot read " + textPath + ": " + error);
    AtlasTool::AtlasDescription description;
    if (!AtlasTool::ParseAtlasText(text, &description, &error))
        return Fail(textPath + ": " + error);
    const std::string folder = FolderOf(textPath);
    std::vector<AtlasTool::AtlasImage> pictures(description.pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = folder + description.pictures[i].file;
        if (!ReadPicture(path, &pictures[i]))
            return Fail("cannot read the PNG picture " + path);
    }
    AtlasTool::AtlasPack pack;
    if (!AtlasTool::PackPictures(description, pictures, &pack, &error))
        return Fail(textPath + ": " + error);
    for (std::size_t page = 0; page < pack.pages.size(); ++page) {
        const AtlasTool::AtlasImage& source = pack.pages[page];
        ImageLib::Image image;
        if (!image.Allocate(source.width, source.height))
            return Fail("cannot make a page of " + std::to_string(source.width) + " x " + std::to_string(source.height));
        std::copy(source.pixels.begin(), source.pixels.end(), image.GetBits());
        // PagePath derives each page's file from OUTPUT and the page index.
        const std::string path = AtlasTool::PagePath(output, static_cast<int>(page));
        if (!WritePngImage(path, image))
            return Fail("cannot write " + path);
    }
    const std::string xmlPath = output + kPackSuffix;
    // Written only after every page PNG succeeded.
    if (!plat::writeFileAtomic(xmlPath, AtlasTool::FormatPackXml(pack), &error))
        return Fail("cannot write " + xmlPath + ": " + error);
    return 0;
}

int Dump(std::string pack)
{
    // 14 is the length of "_atlaspack.xml", so "out/chars_atlaspack.xml" and "out/chars" both name
    // the pack "out/chars".
    const std::size_t suffix = pack.size() >= 14 ? pack.size() - 14 : std::string::npos;
    if (suffix != std::string::npos && pack.compare(suffix, std::string::npos, kPackSuffix) == 0)
        pack.resize(suffix);
    const std::string xmlPath = pack + kPackSuffix;
    std::string bytes;
    std::string error;
    if (!plat::readWholeFile(xmlPath, &bytes, &error))
        return Fail("cannot read " + xmlPath + ": " + error);
    XmlDocument document;
    if (!XmlLoadBytes(bytes, document, &error))
        return Fail(xmlPath + ": " + error);
    const XmlNode root = XmlSelectNode(document.Node(), "atlas_content");
    if (!root)
        return Fail(xmlPath + ": no atlas_content element");
    int pages = 0;
    XmlReadInt(root, "atlas_count", pages);
    std::printf("pages %d\n", pages);
    // Pages beyond kMaxPages are not listed even if atlas_count is larger; a page whose PNG does
    // not load is reported as missing rather than failing.
    for (int page = 0; page < pages && page < AtlasTool::kMaxPages; ++page) {
        const std::string path = AtlasTool::PagePath(pack, page);
        const std::unique_ptr<ImageLib::Image> image = ReadPngImage(path);
        if (image)
            std::printf("page %d %d x %d\n", page, image->GetWidth(), image->GetHeight());
        else
            std::printf("page %d missing (%s)\n", page, path.c_str());
    }
    for (XmlNode element : XmlSelectNodes(root, "image")) {
        std::string name;
        XmlReadString(element, "name", name);
        int v[9] = {};
        const char* names[9] = {"atlas", "atlasX", "atlasY", "W", "H", "offsetX", "offsetY", "origW", "origH"};
        // Each image element's attributes are read into v in the order of names, which is the
        // order printed below.
        for (int i = 0; i < 9; ++i)
            XmlReadInt(element, names[i], v[i]);
        std::printf("image %s page %d at %d %d size %d %d offset %d %d of %d %d\n", name.c_str(), v[0], v[1], v[2],
                    v[3], v[4], v[5], v[6], v[7], v[8]);
    }
    // The exit status reports whether the printed listing could be flushed.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunBuildDumpTool(argc, argv, kUsage, AtlasTool::kAtlasTextHelp, Build, Dump);
}
