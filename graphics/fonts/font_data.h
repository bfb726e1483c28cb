#pragma once

#include <atomic>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "graphics/fonts/desc_parser.h"
#include "graphics/fonts/font_layer_info.h"

namespace Plix {

class PlixAppBase;

// The description of an image font: the layers a font description file builds. Shared by every image font
// made from it (and their clones) through a reference count; the last Release deletes it.
class FontData : public DescParser {
public:
    FontData() = default;
    ~FontData() override = default;

    // Shows the message in the application's error popup with the file, the line and the command text (from
    // any thread: the application shows it on the main thread). Always false.
    bool Error(const std::u16string& message) override;
    bool HandleCommand(ListDataElement& params) override;

    // Reads the file once. False, doing nothing, after a successful read; otherwise true, whether or not the
    // file could be read: mLoaded tells.
    bool Load(PlixAppBase* app, const std::string& path);
    // The layer named by the element (any letter case); false for a list or an unknown name.
    bool GetLayer(const DataElement& element, FontLayerInfo*& layer);

    void Retain() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the description when this was the last reference.
    void Release();

    bool mLoaded = false;
    std::atomic<int> mRefCount{0};
    PlixAppBase* mApp = nullptr;
    int mDefaultPointSize = 0;
    std::list<FontLayerInfo> mFontLayerList;                     // the layer order
    std::map<std::string, FontLayerInfo*> mFontLayerMap;         // upper-case names
    std::string mSourceFile;
    std::u16string mFontErrorHeader;

private:
    bool TypeError();
    bool HandlePerCharacter(int command, ListDataElement& params);
    bool SetLayerImage(FontLayerInfo& layer, const DataElement& pathElement);
};

}  // namespace Plix
