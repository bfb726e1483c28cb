#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/shared_image.h"
#include "framework/draw/font.h"
#include "framework/draw/image_animation.h"

namespace Plix {

class PlixAppBase;
class MemoryImage;
class XmlReader;
struct XmlNode;

// Thrown by the getters of a resource that was never loaded; carries the manager's error text.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

// Named images and fonts described by a resource manifest, kept in groups that are loaded and unloaded as a
// whole and handed out by id.
//
// A manifest is an XML file of groups ("Resources" elements with an "id"), each holding "Image", "Font",
// "Sound" and "SetDefaults" elements. Element and attribute names are case-sensitive; a flag counts by its
// presence. Only the first error is kept, with the reader's line and file.
class ResourceManager {
public:
    enum ResType : int32_t { ResImage = 0, ResFont = 1 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        virtual void DeleteResource() {}

        int32_t mType = ResImage;
        std::string mId;
        std::string mResGroup;
        std::string mPath;
        std::map<std::u16string, std::u16string> mXMLAttributes;
        bool mFromProgram = false;
    };

    struct ImageRes : BaseRes {
        void DeleteResource() override { mImage.Release(); }

        SharedImageHandle mImage;
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mDDSurface = false;
        bool mPurgeBits = false;
        bool mA8R8G8B8 = false;
        bool mMinSubdivide = false;
        int32_t mRows = 1;
        int32_t mCols = 1;
        uint32_t mAlphaColor = 0xFFFFFF;
        ImageAnimation mAnimation;
    };

    struct FontRes : BaseRes {
        FontRes() { mType = ResFont; }
        void DeleteResource() override { mFont.reset(); }

        std::unique_ptr<Font> mFont;
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int32_t mSize = 0;
    };

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::vector<BaseRes*>;

    explicit ResourceManager(PlixAppBase* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // Reads every group of a manifest file (or of text in memory) into records; nothing is loaded yet.
    bool ParseResourcesFile(const std::string& path);
    bool ParseResourcesText(const std::string& text, const std::string& fileName);

    virtual bool ReadCommonAttributes(const XmlNode& node, std::unique_ptr<BaseRes>& res, ResMap& map);
    virtual bool ReadSoundEntry(const XmlNode& node);
    virtual bool ReadImageEntry(const XmlNode& node);
    virtual bool ReadFontEntry(const XmlNode& node);
    virtual bool ReadSetDefaults(const XmlNode& node);
    // Reads the elements of the current group up to the group's end element.
    virtual bool ReadResources();
    virtual void UnloadGroup(const std::string& group);
    // Releases the loaded objects of the group's records (of every record for an empty name); records stay.
    virtual void ReleaseGroupInMap(ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes& res);
    virtual bool DoLoadFont(FontRes& res);
    // Loads the next record of the started group that is not loaded yet: true when one was loaded and more may
    // follow.
    virtual bool LoadNext();
    virtual void ResourceLoaded(BaseRes& /*res*/) {}
    virtual void StartLoadGroup(const std::string& group);
    virtual bool LoadGroup(const std::string& group);
    virtual SharedImageHandle RequireImage(const std::string& id);
    virtual int RequireSound(const std::string& id);
    virtual Font* RequireFont(const std::string& id);

    // Keeps the first error only; always false.
    bool Fail(const std::string& message);
    bool HadError() const { return mHasFailed; }
    std::string GetErrorText() const { return mError; }
    bool IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }
    Font* FindFont(const std::string& id);
    bool LoadAlphaImage(ImageRes& res, MemoryImage& image);
    bool LoadAlphaGridImage(ImageRes& res, MemoryImage& image);

    const ResMap& ImageMap() const { return mImageMap; }
    const ResMap& FontMap() const { return mFontMap; }
    const ResList& GroupList(const std::string& group) const;

    std::set<std::string> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XmlReader* mXMLReader = nullptr;
    std::string mError;
    bool mHasFailed = false;
    PlixAppBase* mApp = nullptr;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mAllowMissingProgramResources = false;
    bool mAllowAlreadyDefinedResources = false;
    bool mHadAlreadyDefinedError = false;
    std::map<std::string, ResList> mResGroupMap;

private:
    // Reads the top level of a manifest: every "Resources" element with an id is a group.
    bool ParseManifest(XmlReader& reader);
    void ClearError();
    // The record an entry fills: the fresh one once ReadCommonAttributes has added it, or, for a repeated id
    // with redefinition allowed, the existing record of that id with the fresh path and attributes; null when
    // the entry fails.
    BaseRes* ReadRecord(const XmlNode& node, std::unique_ptr<BaseRes> fresh, ResMap& map);

    ResList* mCurResGroupList = nullptr;
    size_t mCurResGroupPos = 0;
};

}  // namespace Plix
