/*
 * Reads XML resource manifests into per-id records for images and fonts, groups the records by
 * manifest group, and loads, finds and releases the objects they describe. ParseManifest holds the
 * reader in mXMLReader so that Fail can add the line and file, and it runs ReadResources for each
 * group. ReadResources dispatches each element to an entry reader, and SetDefaults changes the
 * path and id prefix for later entries. Loading is StartLoadGroup followed by LoadNext until it
 * returns false, or LoadGroup for both steps. Errors go through Fail, which keeps only the first
 * message until ClearError, so every later step sees mHasFailed.
 */
#include "graphics/resources/resource_manager.h"

#include <algorithm>
#include <climits>

#include "framework/app/plix_app_base.h"
#include "framework/perf/perf_timer.h"
#include "framework/text/path_util.h"
#include "framework/text/string_convert.h"
#include "graphics/display/dd_image.h"
#include "graphics/fonts/font_data.h"
#include "graphics/fonts/image_font.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/resources/xml_reader.h"
#include "graphics/software/memory_image.h"
#include "platform/files/file_io.h"

namespace Plix {
namespace {

// Leading decimal digits after an optional sign, as manifests write counts and delays; anything else ends the
// number (and gives 0 before any digit). Saturates instead of overflowing.
int32_t DecimalValue(const std::u16string& text) {
    // Worked cases: " -12px" gives -12, "abc" gives 0, and "99999999999" stops growing at
    // INT32_MAX.
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Clamping at each step keeps value within int64 and the result within int32. A negative
        // overflow gives -INT32_MAX.
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// Hexadecimal digits (an optional "0x" first), as "alphacolor" is written.
uint32_t HexValue(const std::u16string& text) {
    size_t i = 0;
    // Worked case: "0xFF8000" and "ff8000" both give 0xFF8000. The first non-hex character ends
    // the scan.
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        i = 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        int digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            break;
        }
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// A decimal number at the start and after every ','.
std::vector<int32_t> DecimalList(const std::u16string& text) {
    std::vector<int32_t> values;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(u',', start);
        // With no comma, the npos length takes the rest of the text. Worked case: "10,,20," gives
        // 10, 0, 20, 0, and an empty text gives a single 0.
        values.push_back(DecimalValue(text.substr(start, comma == std::u16string::npos ? comma : comma - start)));
        if (comma == std::u16string::npos) {
            return values;
        }
        start = comma + 1;
    }
}

// Returns null when the attribute is absent, so callers can tell a missing attribute from an empty
// one.
const std::u16string* Attribute(const XmlNode& node, const char16_t* name) {
    const auto it = node.attributes.find(name);
    return it == node.attributes.end() ? nullptr : &it->second;
}

// Presence alone sets a flag; the attribute's value, even "false", is never read.
bool Has(const XmlNode& node, const char16_t* name) { return Attribute(node, name) != nullptr; }

// A missing attribute gives an empty string.
std::string Narrow(const std::u16string* value) { return value ? WStringToString(*value) : std::string(); }

// Stamps the low byte of each alpha pixel, as the alpha of the image's pixels, onto every cell of a rows x cols
// grid of cells cellWidth x cellHeight (one cell of the whole image for a plain alpha image).
void StampAlpha(MemoryImage& image, uint32_t* bits, const uint32_t* alpha, int cellWidth, int cellHeight, int rows,
                int cols) {
    // Cell (row, col) starts at pixel row row*cellHeight and column col*cellWidth. With a 30-wide
    // image, 10 x 10 cells, row 1 and col 2, line y begins at word (10 + y) * 30 + 20. Only the
    // top byte of each pixel changes.
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            for (int y = 0; y < cellHeight; ++y) {
                uint32_t* line = bits + static_cast<size_t>(row * cellHeight + y) * image.width + col * cellWidth;
                const uint32_t* alphaLine = alpha + static_cast<size_t>(y) * cellWidth;
                for (int x = 0; x < cellWidth; ++x) {
                    line[x] = (line[x] & 0x00FFFFFF) | (alphaLine[x] & 0xFF) << 24;
                }
            }
        }
    }
    // Tells the image that its bits were edited in place.
    image.BitsChanged();
}

}  // namespace

ResourceManager::ResourceManager(PlixAppBase* app) : mApp(app) {}

// An empty group name makes ReleaseGroupInMap release every record before the maps that own them
// are emptied.
ResourceManager::~ResourceManager() {
    for (ResMap* map : {&mImageMap, &mSoundMap, &mFontMap}) {
        ReleaseGroupInMap(*map, std::string());
        map->clear();
    }
}

bool ResourceManager::Fail(const std::string& message) {
    // Only the first failure is kept. Later calls still return false, so callers can write return
    // Fail(...).
    if (mHasFailed) {
        return false;
    }
    mHasFailed = true;
    mError = message;
    // The line and file are added only while a manifest is being parsed.
    if (mXMLReader) {
        if (mXMLReader->GetCurrentLine() > 0) {
            mError += " on Line " + std::to_string(mXMLReader->GetCurrentLine());
        }
        if (!mXMLReader->GetFileName().empty()) {
            mError += " in File '" + mXMLReader->GetFileName() + "'";
        }
    }
    return false;
}

void ResourceManager::ClearError() {
    mError.clear();
    mHasFailed = false;
}

bool ResourceManager::ParseResourcesFile(const std::string& path) {
    XmlReader reader;
    std::string reason;
    if (!reader.OpenFile(path, &reason)) {
        // The reader's reason goes to the log, and mError gets the path.
        plat::logFileFailure(path, reason);
        return Fail("Failed to open resource file: " + path);
    }
    if (!ParseManifest(reader)) {
        plat::logFileFailure(path, mError);
        return false;
    }
    return true;
}

bool ResourceManager::ParseResourcesText(const std::string& text, const std::string& fileName) {
    XmlReader reader;
    reader.OpenBytes(text, fileName);
    return ParseManifest(reader);
}

bool ResourceManager::ParseManifest(XmlReader& reader) {
    // The pointer refers to the caller's local reader. It is cleared before returning so that no
    // later Fail reads a reader that no longer exists.
    mXMLReader = &reader;
    XmlNode node;
    bool ok = true;
    while (ok && reader.NextElement(node)) {
        // Only Resources start elements open a group; anything else at the top level is passed
        // over.
        if (node.type != XmlNode::StartElement || node.value != u"Resources") {
            continue;
        }
        const std::u16string* id = Attribute(node, u"id");
        if (!id || id->empty()) {
            ok = Fail("No id specified.");
            break;
        }
        mCurResGroup = WStringToString(*id);
        // Entries read for this group are appended to its list, so a group id met again in a later
        // manifest adds to the same list.
        mCurResGroupList = &mResGroupMap[mCurResGroup];
        ok = ReadResources();
    }
    if (ok && reader.HadError()) {
        ok = Fail(WStringToString(reader.GetErrorText()));
    }
    mXMLReader = nullptr;
    mCurResGroupList = nullptr;
    // A failure left over from before this parse, if ClearError has not run, also makes the result
    // false.
    return ok && !mHasFailed;
}

bool ResourceManager::ReadCommonAttributes(const XmlNode& node, std::unique_ptr<BaseRes>& res, ResMap& map) {
    // Reset here so that ReadRecord can tell a duplicate id from other failures.
    mHadAlreadyDefinedError = false;
    const std::u16string* path = Attribute(node, u"path");
    if (!path || path->empty()) {
        return Fail("No path specified.");
    }
    res->mXMLAttributes = node.attributes;
    res->mFromProgram = false;
    // A path starting with '!' is kept as written, without the default path, so prefixes such as
    // "!sys:" and "!ref:" survive.
    if ((*path)[0] == u'!') {
        res->mPath = WStringToString(*path);
        res->mFromProgram = *path == u"!program";
    } else {
        res->mPath = mDefaultPath + WStringToString(*path);
    }
    const std::u16string* id = Attribute(node, u"id");
    // Without an id, the file name taken from the path is used. The default prefix goes in front
    // either way.
    res->mId = mDefaultIdPrefix + (id ? WStringToString(*id) : GetFileName(res->mPath, true));
    res->mResGroup = mCurResGroup;

    // A repeated id never replaces the record already there: groups and loaded objects point at it.
    const auto [it, inserted] = map.try_emplace(res->mId);
    // On a duplicate, res is not moved from, so ReadRecord can still read its id.
    if (!inserted) {
        mHadAlreadyDefinedError = true;
        return Fail("Resource already defined.");
    }
    it->second = std::move(res);
    // Only a newly added record joins the current group's list.
    mResGroupMap[mCurResGroup].push_back(it->second.get());
    return true;
}

ResourceManager::BaseRes* ResourceManager::ReadRecord(const XmlNode& node, std::unique_ptr<BaseRes> fresh,
                                                      ResMap& map) {
    BaseRes* record = fresh.get();
    if (ReadCommonAttributes(node, fresh, map)) {
        return record;
    }
    // A duplicate id is tolerated only when mAllowAlreadyDefinedResources is set. The error is
    // then cleared, and the existing record takes the new path and attributes while keeping its
    // group and any loaded object. The caller then writes the entry's other attributes onto that
    // existing record.
    if (!(mHadAlreadyDefinedError && mAllowAlreadyDefinedResources)) {
        return nullptr;
    }
    ClearError();
    BaseRes& existing = *map.at(fresh->mId);
    existing.mPath = fresh->mPath;
    existing.mXMLAttributes = fresh->mXMLAttributes;
    return &existing;
}

// A Sound element is accepted but makes no record here.
bool ResourceManager::ReadSoundEntry(const XmlNode& /*node*/) { return true; }

bool ResourceManager::ReadImageEntry(const XmlNode& node) {
    BaseRes* record = ReadRecord(node, std::make_unique<ImageRes>(), mImageMap);
    if (!record) {
        return false;
    }
    // The record is either the fresh ImageRes or an existing entry of the image map.
    ImageRes& res = static_cast<ImageRes&>(*record);
    res.mPalletize = !Has(node, u"nopal");
    res.mA4R4G4B4 = Has(node, u"a4r4g4b4");
    res.mDDSurface = Has(node, u"ddsurface");
    res.mA8R8G8B8 = Has(node, u"a8r8g8b8");
    res.mMinSubdivide = Has(node, u"minsubdivide");
    // nobits always purges. Otherwise the 3D or 2D form of the attribute applies, depending on
    // whether the app is 3D accelerated, and with no app the 2D form applies.
    if (Has(node, u"nobits")) {
        res.mPurgeBits = true;
    } else if (mApp && mApp->Is3DAccelerated()) {
        res.mPurgeBits = Has(node, u"nobits3d");
    } else {
        res.mPurgeBits = Has(node, u"nobits2d");
    }

    if (const std::u16string* alpha = Attribute(node, u"alphaimage")) {
        res.mAlphaImage = mDefaultPath + WStringToString(*alpha);
    }
    const std::u16string* alphaColor = Attribute(node, u"alphacolor");
    // Without alphacolor the colour is 0xFFFFFF, which is also the value LoadImageResource
    // restores after decoding.
    res.mAlphaColor = alphaColor ? HexValue(*alphaColor) : 0xFFFFFF;
    if (const std::u16string* variant = Attribute(node, u"variant")) {
        res.mVariant = WStringToString(*variant);
    }
    if (const std::u16string* grid = Attribute(node, u"alphagrid")) {
        res.mAlphaGridImage = mDefaultPath + WStringToString(*grid);
    }
    // A grid of no rows or columns has no cells; it counts as one, so that no cell size divides by zero. No
    // picture is wider or taller than kMaxImageSide, nor has a grid more cells to a side: a larger count would
    // only size the animation's frame tables.
    const std::u16string* rows = Attribute(node, u"rows");
    const std::u16string* cols = Attribute(node, u"cols");
    constexpr int32_t kMaxCells = static_cast<int32_t>(ImageLib::kMaxImageSide);
    // Worked case: rows="0", rows="-3" or no rows attribute all give 1.
    res.mRows = std::clamp(rows ? DecimalValue(*rows) : 1, 1, kMaxCells);
    res.mCols = std::clamp(cols ? DecimalValue(*cols) : 1, 1, kMaxCells);

    // Reset first, so that a redefined record does not keep an earlier animation.
    res.mAnimation = ImageAnimation();
    if (const std::u16string* anim = Attribute(node, u"anim")) {
        // The match ignores case: "loop" and "Loop" both match.
        const std::u16string kind = WStringToUpper(*anim);
        if (kind == u"NONE") {
            res.mAnimation.kind = ImageAnimation::KindNone;
        } else if (kind == u"ONCE") {
            res.mAnimation.kind = ImageAnimation::KindOnce;
        } else if (kind == u"LOOP") {
            res.mAnimation.kind = ImageAnimation::KindLoop;
        } else if (kind == u"PINGPONG") {
            res.mAnimation.kind = ImageAnimation::KindPingPong;
        } else {
            return Fail("Invalid animation type.");
        }
    }
    // Delays and frame maps are read only for an animated kind; an unrecognised kind has already
    // failed the entry.
    if (res.mAnimation.kind != ImageAnimation::KindNone) {
        ImageAnimation& animation = res.mAnimation;
        const std::u16string* frameDelay = Attribute(node, u"framedelay");
        // A missing framedelay keeps the default set by ImageAnimation().
        animation.frameDelay = frameDelay ? DecimalValue(*frameDelay) : animation.frameDelay;
        const std::u16string* beginDelay = Attribute(node, u"begindelay");
        const std::u16string* endDelay = Attribute(node, u"enddelay");
        if (const std::u16string* delays = Attribute(node, u"perframedelay")) {
            const std::vector<int32_t> list = DecimalList(*delays);
            for (size_t i = 0; i < list.size(); ++i) {
                // Entry i of perframedelay sets the delay of frame i, before SetUp is given the
                // frame count.
                animation.SetFrameDelay(static_cast<int>(i), list[i]);
            }
        }
        // The frame count is the larger side of the grid, so a 1 x 8 strip and an 8 x 1 column
        // both give 8 frames.
        const int gridFrames = std::max(res.mRows, res.mCols);
        if (const std::u16string* map = Attribute(node, u"framemap")) {
            // Each entry picks a frame of the grid; one outside it would index past the picture.
            for (int32_t frame : DecimalList(*map)) {
                // Worked case: with 4 frames, "0,7,-2" becomes 0, 3, 0.
                animation.frameMap.push_back(std::clamp(frame, 0, gridFrames - 1));
            }
        }
        animation.SetUp(gridFrames, beginDelay ? DecimalValue(*beginDelay) : 0,
                        endDelay ? DecimalValue(*endDelay) : 0);
    }
    return true;
}

bool ResourceManager::ReadFontEntry(const XmlNode& node) {
    BaseRes* record = ReadRecord(node, std::make_unique<FontRes>(), mFontMap);
    if (!record) {
        return false;
    }
    FontRes& res = static_cast<FontRes&>(*record);
    res.mImagePath = Narrow(Attribute(node, u"image"));
    res.mTags = Narrow(Attribute(node, u"tags"));
    // "!sys:" is still at the front because ReadCommonAttributes keeps '!' paths as written. Its
    // five characters are then cut off, so "!sys:Serif" names Serif.
    res.mSysFont = res.mPath.rfind("!sys:", 0) == 0;
    if (res.mSysFont) {
        res.mPath = res.mPath.substr(5);
        const std::u16string* size = Attribute(node, u"size");
        res.mSize = size ? DecimalValue(*size) : 0;
        // A system font of no size cannot be made: the entry fails.
        if (res.mSize < 1) {
            return Fail("SysFont needs point size");
        }
        // Each style is set by the attribute's presence alone.
        res.mBold = Has(node, u"bold");
        res.mItalic = Has(node, u"italic");
        res.mShadow = Has(node, u"shadow");
        res.mUnderline = Has(node, u"underline");
    }
    return true;
}

bool ResourceManager::ReadSetDefaults(const XmlNode& node) {
    if (const std::u16string* path = Attribute(node, u"path")) {
        // The path always ends in exactly one '/', so "gfx/" and "gfx" both give "gfx/". It
        // applies to every later entry, including those in later manifests.
        mDefaultPath = RemoveTrailingSlash(WStringToString(*path)) + "/";
    }
    if (const std::u16string* prefix = Attribute(node, u"idprefix")) {
        // The prefix loses any trailing slash and is placed directly before each id.
        mDefaultIdPrefix = RemoveTrailingSlash(WStringToString(*prefix));
    }
    return true;
}

bool ResourceManager::ReadResources() {
    // This only works while ParseManifest holds a reader.
    if (!mXMLReader) {
        return false;
    }
    XmlNode node;
    while (true) {
        if (!mXMLReader->NextElement(node)) {
            if (mXMLReader->HadError()) {
                return Fail(WStringToString(mXMLReader->GetErrorText()));
            }
            // The file ended inside the group: what it held may be cut short.
            return Fail("Resources group '" + mCurResGroup + "' has no end element");
        }
        // Each entry must be an empty element: the very next element has to be its own end, so
        // child elements or text inside it fail the group.
        if (node.type == XmlNode::StartElement) {
            bool ok;
            if (node.value == u"Image") {
                ok = ReadImageEntry(node);
            } else if (node.value == u"Sound") {
                ok = ReadSoundEntry(node);
            } else if (node.value == u"Font") {
                ok = ReadFontEntry(node);
            } else if (node.value == u"SetDefaults") {
                ok = ReadSetDefaults(node);
            } else {
                return Fail("Invalid Section '" + WStringToString(node.value) + "'");
            }
            // A failed entry stops the group at once; Fail has already recorded why.
            if (!ok) {
                return false;
            }
            const std::u16string name = node.value;
            if (!mXMLReader->NextElement(node) || node.type != XmlNode::EndElement || node.value != name) {
                return Fail("Unexpected element found.");
            }
        } else if (node.type == XmlNode::Text) {
            return Fail("Element Not Expected '" + WStringToString(node.value) + "'");
        } else if (node.type == XmlNode::EndElement) {
            // The group's own end element closes it. Other node types are passed over.
            return true;
        }
    }
}

void ResourceManager::ReleaseGroupInMap(ResMap& map, const std::string& group) {
    for (auto& [id, res] : map) {
        // An empty group name releases every record in the map.
        if (group.empty() || res->mResGroup == group) {
            res->DeleteResource();
        }
    }
}

void ResourceManager::UnloadGroup(const std::string& group) {
    ReleaseGroupInMap(mImageMap, group);
    ReleaseGroupInMap(mSoundMap, group);
    ReleaseGroupInMap(mFontMap, group);
    // The records stay in the maps, so the group can be loaded again.
    mLoadedGroups.erase(group);
}

const ResourceManager::ResList& ResourceManager::GroupList(const std::string& group) const {
    // An unknown group gives a shared empty list instead of adding a new one.
    static const ResList kEmpty;
    const auto it = mResGroupMap.find(group);
    return it == mResGroupMap.end() ? kEmpty : it->second;
}

void ResourceManager::StartLoadGroup(const std::string& group) {
    ClearError();
    mCurResGroup = group;
    // An unknown group gets an empty list, so LoadNext finds nothing to load.
    mCurResGroupList = &mResGroupMap[group];
    mCurResGroupPos = 0;
}

bool ResourceManager::LoadNext() {
    // Returns true after loading one resource, so a caller can show progress between calls, and
    // false once the group is done or loading has failed.
    if (mHasFailed || !mCurResGroupList) {
        return false;
    }
    while (mCurResGroupPos < mCurResGroupList->size()) {
        BaseRes* res = (*mCurResGroupList)[mCurResGroupPos++];
        // Program-supplied records and already loaded ones are skipped, and sound records have no
        // loader here.
        if (res->mFromProgram) {
            continue;
        }
        if (res->mType == ResImage) {
            auto& image = static_cast<ImageRes&>(*res);
            if (image.mImage.GetImage() == nullptr) {
                // On failure this returns false through Fail, which also ends LoadGroup's loop.
                return LoadImageResource(image);
            }
        } else if (res->mType == ResFont) {
            auto& font = static_cast<FontRes&>(*res);
            if (!font.mFont) {
                return DoLoadFont(font);
            }
        }
    }
    return false;
}

bool ResourceManager::LoadGroup(const std::string& group) {
    ClearError();
    StartLoadGroup(group);
    // Each call loads at most one resource.
    while (LoadNext()) {
    }
    if (mHasFailed) {
        return false;
    }
    mLoadedGroups.insert(group);
    return true;
}

bool ResourceManager::LoadImageResource(ImageRes& res) {
    PerfScope scope("ResourceManager:GetImage");
    if (!mApp) {
        return Fail("Failed to load image: " + res.mPath);
    }
    SharedImageHandle handle;
    bool created = false;
    // The colour is a library-wide setting used while the image is decoded, and it is put back to
    // 0xFFFFFF right after.
    ImageLib::AlphaOnlyColor = res.mAlphaColor;
    mApp->GetSharedImage(handle, res.mPath, res.mVariant, &created);
    ImageLib::AlphaOnlyColor = 0xFFFFFF;

    auto* image = dynamic_cast<MemoryImage*>(handle.GetImage());
    if (image == nullptr) {
        return Fail("Failed to load image: " + res.mPath);
    }
    // Alpha files are stamped only when GetSharedImage reports the image as newly created.
    if (created) {
        if (!res.mAlphaImage.empty() && !LoadAlphaImage(res, *image)) {
            return false;
        }
        if (!res.mAlphaGridImage.empty() && !LoadAlphaGridImage(res, *image)) {
            return false;
        }
    }
    // The bits are committed before the handle is stored and before the surface, palette and purge
    // steps below.
    image->CommitBits();
    res.mImage.Assign(handle);
    image->mPurgeBits = res.mPurgeBits;

    if (res.mDDSurface) {
        PerfScope surfaceScope("ResourceManager:DDSurface");
        auto* surfaceImage = dynamic_cast<DDImage*>(image);
        // A surface is requested only for an image without alpha, and in that case the software
        // bits are marked for purging.
        if (surfaceImage && !image->HasAlpha) {
            surfaceImage->mWantSurface = true;
            image->mPurgeBits = true;
        }
    }
    if (res.mPalletize) {
        PerfScope paletteScope("ResourceManager:Palletize");
        auto* surfaceImage = dynamic_cast<DDImage*>(image);
        // When a surface already exists, palettizing is deferred through a flag; otherwise it runs
        // now.
        if (surfaceImage && surfaceImage->mSurface) {
            image->mWantPalletize = true;
        } else {
            image->Palletize();
        }
    }
    if (res.mA4R4G4B4) {
        image->mImageFlags |= 4;
    }
    if (res.mA8R8G8B8) {
        image->mImageFlags |= 8;
    }
    if (res.mMinSubdivide) {
        image->mImageFlags |= 1;
    }
    if (res.mAnimation.kind != ImageAnimation::KindNone) {
        image->animation = std::make_unique<ImageAnimation>(res.mAnimation);
    }
    image->rows = res.mRows;
    image->columns = res.mCols;
    // Purging comes last, after every step above that works on the image.
    if (image->mPurgeBits) {
        image->PurgeBits();
    }
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::LoadAlphaImage(ImageRes& res, MemoryImage& image) {
    PerfScope scope("ResourceManager::GetImage");
    const std::unique_ptr<ImageLib::Image> alpha = LoadImageFile(res.mAlphaImage, true);
    if (!alpha) {
        return Fail("Failed to load image: " + res.mAlphaImage);
    }
    uint32_t* bits = image.GetBits();
    // The alpha image must match the image's size exactly.
    if (alpha->GetWidth() != image.width || alpha->GetHeight() != image.height || bits == nullptr) {
        return Fail("AlphaImage size mismatch between " + res.mPath + " and " + res.mAlphaImage);
    }
    StampAlpha(image, bits, alpha->GetBits(), image.width, image.height, 1, 1);
    return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes& res, MemoryImage& image) {
    const std::unique_ptr<ImageLib::Image> grid = LoadImageFile(res.mAlphaGridImage, true);
    if (!grid) {
        return Fail("Failed to load image: " + res.mAlphaGridImage);
    }
    // Worked case: a 100 x 64 image with 3 columns and 2 rows has 33 x 32 cells, so the grid file
    // must be exactly 33 x 32, and the last pixel column gets no alpha.
    const int rows = std::max(res.mRows, 1);
    const int cols = std::max(res.mCols, 1);
    const int cellWidth = image.width / cols;
    const int cellHeight = image.height / rows;
    uint32_t* bits = image.GetBits();
    if (grid->GetWidth() != cellWidth || grid->GetHeight() != cellHeight || bits == nullptr) {
        return Fail("GridAlphaImage size mismatch between " + res.mPath + " and " + res.mAlphaGridImage);
    }
    StampAlpha(image, bits, grid->GetBits(), cellWidth, cellHeight, rows, cols);
    return true;
}

Font* ResourceManager::FindFont(const std::string& id) {
    const auto it = mFontMap.find(id);
    if (it == mFontMap.end()) {
        return nullptr;
    }
    // A font that is defined but not yet loaded gives null, the same as an unknown id.
    return static_cast<FontRes&>(*it->second).mFont.get();
}

bool ResourceManager::DoLoadFont(FontRes& res) {
    PerfScope scope("ResourceManager:DoLoadFont");
    if (res.mSysFont) {
        // Bold is asked of the system font itself: no system here simulates it.
        auto font = std::make_unique<SysFont>(mApp, res.mPath, res.mSize, 0, res.mBold, res.mItalic,
                                              res.mUnderline);
        font->mDropShadow = res.mShadow;
        res.mFont = std::move(font);
    } else {
        // A non-system font that has an image attribute is refused.
        if (!res.mImagePath.empty()) {
            return Fail("Failed to load font: " + res.mPath);
        }
        std::unique_ptr<Font> font;
        if (res.mPath.rfind("!ref:", 0) == 0) {
            const std::string refId = res.mPath.substr(5);
            // The referenced font must already be loaded, for example earlier in the same group,
            // because FindFont returns only loaded fonts.
            Font* ref = FindFont(refId);
            if (!ref) {
                return Fail("Ref font not found: " + refId);
            }
            font = ref->Clone();
        } else {
            auto imageFont = std::make_unique<ImageFont>(mApp, res.mPath);
            if (!imageFont->mFontData || !imageFont->mFontData->mLoaded) {
                return Fail("Failed to load font: " + res.mPath);
            }
            font = std::move(imageFont);
        }
        if (!res.mTags.empty()) {
            // Tags apply only when the font is an ImageFont; other fonts ignore them.
            if (auto* imageFont = dynamic_cast<ImageFont*>(font.get())) {
                std::string tag;
                // The appended ',' closes the last tag. Worked case: "big, red" adds "big" and
                // "red", and runs of separators add nothing.
                for (const char c : res.mTags + ",") {
                    if (c == ',' || c == ' ' || c == '\r' || c == '\n' || c == '\t') {
                        if (!tag.empty()) {
                            imageFont->AddTag(tag);
                        }
                        tag.clear();
                    } else {
                        tag += c;
                    }
                }
                // Layers are prepared once, after all tags have been added.
                imageFont->PrepareLayers();
            }
        }
        res.mFont = std::move(font);
    }
    ResourceLoaded(res);
    return true;
}

SharedImageHandle ResourceManager::RequireImage(const std::string& id) {
    const auto it = mImageMap.find(id);
    if (it != mImageMap.end()) {
        auto& res = static_cast<ImageRes&>(*it->second);
        if (res.mImage.GetImage() != nullptr) {
            return res.mImage;
        }
        // A program-supplied image that has not been set yet may come back as an empty handle when
        // mAllowMissingProgramResources is set.
        if (res.mFromProgram && mAllowMissingProgramResources) {
            return SharedImageHandle();
        }
    }
    // If an earlier failure is still recorded, Fail keeps it, and the exception carries that
    // earlier message.
    Fail("Image resource not found: " + id);
    throw ResourceManagerException(mError);
}

// Always returns -1; no sound is looked up here.
int ResourceManager::RequireSound(const std::string& /*id*/) { return -1; }

Font* ResourceManager::RequireFont(const std::string& id) {
    const auto it = mFontMap.find(id);
    if (it != mFontMap.end()) {
        auto& res = static_cast<FontRes&>(*it->second);
        if (res.mFont) {
            return res.mFont.get();
        }
        if (res.mFromProgram && mAllowMissingProgramResources) {
            return nullptr;
        }
    }
    // As in RequireImage, the thrown message is the first error recorded since ClearError.
    Fail("Font resource not found: " + id);
    throw ResourceManagerException(mError);
}

}  // namespace Plix
