/*
 * Reads one cutscene's element from the comix file and collects the files it decodes while loading
 * and the music it plays. The element and its atlas pack's description are kept open as members,
 * beside the nodes taken from them. Pictures list the pack's pages first, then each pic object's
 * file and mask not held by the pack, normalised and without repeats.
 */
#include "cafe/comix/comix_description.h"

#include <algorithm>
#include <set>
#include <utility>

#include "cafe/comix/atlas_pack.h"
#include "cafe/comix/comix_image_ref.h"
#include "cafe/comix/kc_comix.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"

ComixDescription::ComixDescription(std::string name) : mName(std::move(name))
{
    mDocument = XmlOpenDocument(KCComix::kFile);
    if (mDocument)
        mElement = XmlSelectNode(mDocument->Node(), "comixes/comix[@name=$name]", {{"name", mName}});
    if (!mElement)
        return;
    // Names of pictures the pack holds; those are drawn from the pages, so they are not decoded as
    // files of their own.
    std::set<std::string> inPack;
    if (XmlReadString(mElement, "atlaspack", mAtlasName) && !mAtlasName.empty()) {
        mAtlasDocument = AtlasPack::OpenDescription(mAtlasName);
        if (mAtlasDocument)
            mAtlasRoot = XmlSelectNode(mAtlasDocument->Node(), "atlas_content");
        if (mAtlasRoot) {
            mPictures = AtlasPack::PageFiles(mAtlasRoot, mAtlasName);
            for (XmlNode entry : XmlSelectNodes(mAtlasRoot, "image")) {
                std::string entryName;
                XmlReadString(entry, "name", entryName);
                inPack.insert(entryName);
            }
        }
    }
    for (XmlNode node : XmlSelectNodes(mElement, "objects/object[@type='pic']")) {
        for (const char* attribute : {"file", "mask"}) {
            std::string file;
            XmlReadString(node, attribute, file);
            // Normalised like ComixImageRef, so "Pics\Hero.PNG" matches the pack entry
            // "pics/hero.png".
            file = ComixImageRef::NormaliseName(file);
            if (!file.empty() && inPack.count(file) == 0 &&
                std::find(mPictures.begin(), mPictures.end(), file) == mPictures.end())
                mPictures.push_back(file);
        }
    }
    for (XmlNode node : XmlSelectNodes(mElement, "objects/object[@type='music']")) {
        std::string stream;
        // Objects without a sound_id, or with an empty one, add no stream.
        if (XmlReadString(node, "sound_id", stream) && !stream.empty())
            mMusic.push_back(std::move(stream));
    }
}

ComixDescription::~ComixDescription() = default;
