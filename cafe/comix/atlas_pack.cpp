/*
 * Loads a texture atlas pack from its description and its numbered page images, and answers
 * lookups of a packed picture by name. Load opens the description and hands its root to Parse.
 * Parse takes the pages as the services' shared pictures, stopping at the first missing page, then
 * reads every image element into an entry keyed by name. Find gives an entry, and GetPage and
 * GetSourceRect turn the entry's page number and rectangle into an image and a rectangle held
 * inside that image. PageFiles and OpenDescription are static, so a description can be read
 * without a pack.
 */
#include "cafe/comix/atlas_pack.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"
#include "framework/app/shared_image.h"
#include "framework/draw/image.h"

namespace {

// A missing attribute reads as 0 before the clamp; W="2000000" becomes 1048576 and W="-5" becomes
// 0.
int ReadHeldInt(XmlNode element, const char* name, int low)
{
    int value = 0;
    XmlReadInt(element, name, value);
    // std::clamp needs low <= kNumberLimit; every caller passes 0 or -kNumberLimit.
    return std::clamp(value, low, AtlasPack::kNumberLimit);
}

}  // namespace

AtlasPack::AtlasPack() = default;

AtlasPack::~AtlasPack() = default;

std::unique_ptr<XmlDocument> AtlasPack::OpenDescription(const std::string& name)
{
    return XmlOpenDocument(name + "_atlaspack.xml");
}

std::vector<std::string> AtlasPack::PageFiles(XmlNode root, const std::string& name)
{
    int count = 0;
    XmlReadInt(root, "atlas_count", count);
    std::vector<std::string> files;
    // A negative or missing atlas_count gives no files; 100 gives pages 0 to 63.
    for (int page = 0; page < std::min(count, kMaxPages); ++page) {
        char suffix[16];
        // Page 3 becomes "<name>_03.png" and page 12 becomes "<name>_12.png".
        std::snprintf(suffix, sizeof suffix, "_%02d.png", page);
        files.push_back(name + suffix);
    }
    return files;
}

void AtlasPack::Load(const std::string& name, CafeServices& services)
{
    std::unique_ptr<XmlDocument> document = OpenDescription(name);
    if (!document)
        return;
    Parse(XmlSelectNode(document->Node(), "atlas_content"), name, services);
}

void AtlasPack::Parse(XmlNode root, const std::string& name, CafeServices& services)
{
    if (!root)
        return;
    int count = 0;
    XmlReadInt(root, "atlas_count", count);
    // PageFiles cuts the count to kMaxPages on its own, so this only reports the cut.
    if (count > kMaxPages)
        LogMessage("WARNING: atlas pack '%s' has %d pages; only %d are read", name.c_str(), count, kMaxPages);
    for (const std::string& file : PageFiles(root, name)) {
        Plix::SharedImageHandle page;
        if (!services.TakeSharedImage(page, file)) {
            // The pages are numbered without gaps: the rest cannot be placed either.
            LogMessage("WARNING: atlas pack '%s' lacks page %d", name.c_str(), GetPageCount());
            break;
        }
        mPages.push_back(std::move(page));
    }
    for (XmlNode element : XmlSelectNodes(root, "image")) {
        std::string key;
        XmlReadString(element, "name", key);
        auto entry = std::make_unique<AtlasEntry>();
        // The page number is not clamped; GetPage returns null for one the pack does not have, so
        // such an entry draws nothing.
        XmlReadInt(element, "atlas", entry->page);
        entry->atlasX = ReadHeldInt(element, "atlasX", 0);
        entry->atlasY = ReadHeldInt(element, "atlasY", 0);
        entry->width = ReadHeldInt(element, "W", 0);
        entry->height = ReadHeldInt(element, "H", 0);
        // Offsets may be negative, so their lower bound is -kNumberLimit instead of 0.
        entry->offsetX = ReadHeldInt(element, "offsetX", -kNumberLimit);
        entry->offsetY = ReadHeldInt(element, "offsetY", -kNumberLimit);
        entry->origWidth = ReadHeldInt(element, "origW", 0);
        entry->origHeight = ReadHeldInt(element, "origH", 0);
        // An entry of a name seen before replaces the earlier one, which is destroyed.
        mEntries[key] = std::move(entry);
    }
}

AtlasEntry* AtlasPack::Find(const std::string& name) const
{
    const auto it = mEntries.find(name);
    return it == mEntries.end() ? nullptr : it->second.get();
}

Plix::Image* AtlasPack::GetPage(int page) const
{
    if (page < 0 || page >= GetPageCount())
        return nullptr;
    return mPages[static_cast<std::size_t>(page)].GetImage();
}

Rect AtlasPack::GetSourceRect(const AtlasEntry& entry) const
{
    const Plix::Image* page = GetPage(entry.page);
    if (!page)
        return Rect();
    // A rectangle reaching past its page would have the blit read outside the page's pixels.
    const int pageWidth = std::max(page->GetWidth(), 0);
    const int pageHeight = std::max(page->GetHeight(), 0);
    // On a 100x80 page, atlasX 90 with width 30 gives x 90 and width 10; atlasX 120 gives x 100
    // and width 0.
    const int x = std::clamp(entry.atlasX, 0, pageWidth);
    const int y = std::clamp(entry.atlasY, 0, pageHeight);
    return Rect(x, y, std::clamp(entry.width, 0, pageWidth - x), std::clamp(entry.height, 0, pageHeight - y));
}

void AtlasPack::AddPage(std::unique_ptr<Plix::Image> page)
{
    // A null image, or one past kMaxPages, is dropped without a message.
    if (!page || GetPageCount() >= kMaxPages)
        return;
    Plix::SharedImageHandle handle;
    handle.SetUnshared(std::move(page));
    mPages.push_back(std::move(handle));
}
