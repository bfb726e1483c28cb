#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cafe/world/cafe_services.h"
#include "engine/xml/xml_node.h"
#include "framework/app/shared_image.h"
#include "framework/draw/rect.h"

namespace Plix {
class Image;
}

class AtlasPack;
class XmlDocument;

// One picture packed on a page: where its trimmed rectangle lies on the page, where that rectangle sat inside
// the picture before trimming, and the picture's untrimmed size.
struct AtlasEntry {
    AtlasPack* pack = nullptr;  // set when a picture reference resolves to the entry
    int page = 0;
    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
    int atlasX = 0;
    int atlasY = 0;
    int origWidth = 0;
    int origHeight = 0;
};

// A texture atlas pack: the page images "<name>_NN.png" and the description "<name>_atlaspack.xml" that names
// every picture on them. Owned by the cutscene player. The pages are the application's shared pictures, so that a
// page decoded ahead (PicturePreloader) is found decoded.
class AtlasPack {
public:
    // A typo in atlas_count must not ask for millions of page loads.
    static constexpr int kMaxPages = 64;
    // Numbers of the description are held to this (far beyond any page).
    static constexpr int kNumberLimit = 1 << 20;

    AtlasPack();
    ~AtlasPack();
    AtlasPack(const AtlasPack&) = delete;
    AtlasPack& operator=(const AtlasPack&) = delete;

    // Reads "<name>_atlaspack.xml"; without it the pack stays empty (every reference then loads its own file).
    void Load(const std::string& name, CafeServices& services);
    // The description of the pack "<name>" (its root element), or an empty document.
    static std::unique_ptr<XmlDocument> OpenDescription(const std::string& name);
    // The page files that description names ("<name>_NN.png", at most kMaxPages), whether they exist or not.
    static std::vector<std::string> PageFiles(XmlNode root, const std::string& name);
    // The description's root element (atlas_content): the pages (0 .. atlas_count - 1, at most kMaxPages, up to
    // the first that does not load) as the services' shared pictures, then the entries; a later entry of a
    // name replaces the earlier one.
    void Parse(XmlNode root, const std::string& name, CafeServices& services);

    // The entry of exactly that name, or null.
    AtlasEntry* Find(const std::string& name) const;
    // The page image, or null for a page the pack does not have (negative numbers too).
    Plix::Image* GetPage(int page) const;
    int GetPageCount() const { return static_cast<int>(mPages.size()); }
    std::size_t GetEntryCount() const { return mEntries.size(); }
    // The entry's rectangle on its page, held within the page (empty when the page is missing).
    Rect GetSourceRect(const AtlasEntry& entry) const;

    // Tests and tools: a page image made elsewhere, appended as the next page.
    void AddPage(std::unique_ptr<Plix::Image> page);

private:
    std::vector<Plix::SharedImageHandle> mPages;
    std::map<std::string, std::unique_ptr<AtlasEntry>> mEntries;
};
