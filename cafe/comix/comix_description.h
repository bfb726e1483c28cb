#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/xml/xml_node.h"

class XmlDocument;

// What cfg/comix.xml says of one cutscene, read once, on any thread: its element, its atlas pack's description,
// the files decoded as it loads and the music it plays. The cutscene player loads from it, so that neither the
// decode ahead nor the load reads the files again on the main thread.
class ComixDescription {
public:
    // Reads the cutscene of that name; Found() is false when the file or the cutscene is missing.
    explicit ComixDescription(std::string name);
    ~ComixDescription();
    ComixDescription(const ComixDescription&) = delete;
    ComixDescription& operator=(const ComixDescription&) = delete;

    const std::string& Name() const { return mName; }
    bool Found() const { return static_cast<bool>(mElement); }
    // The "comix" element; empty when not found.
    XmlNode Element() const { return mElement; }
    // The atlas pack's name and its description's root element (atlas_content); empty without a pack or its
    // description.
    const std::string& AtlasName() const { return mAtlasName; }
    XmlNode AtlasRoot() const { return mAtlasRoot; }
    // The files decoded as it loads: its atlas pack's pages, then the pictures and masks of its own files (those
    // the pack does not hold).
    const std::vector<std::string>& Pictures() const { return mPictures; }
    // The music streams its objects play.
    const std::vector<std::string>& Music() const { return mMusic; }

private:
    std::string mName;
    std::unique_ptr<XmlDocument> mDocument;
    std::unique_ptr<XmlDocument> mAtlasDocument;
    XmlNode mElement;
    std::string mAtlasName;
    XmlNode mAtlasRoot;
    std::vector<std::string> mPictures;
    std::vector<std::string> mMusic;
};
