#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/textures/image_handle.h"
#include "engine/textures/kc_image_desc.h"
#include "engine/xml/xml_node.h"

namespace Plix {
class PlixAppBase;
}

// The texture ids of cfg/ui.xml and their pictures. Filled once on the start-up loading thread before any
// lookup is made; the descriptions live (at fixed addresses) until the registry is destroyed.
class TextureRegistry {
public:
    // engine: where the pictures are loaded from (null: they never load).
    explicit TextureRegistry(Plix::PlixAppBase* engine) : mEngine(engine) {}
    virtual ~TextureRegistry() = default;
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // Every "texture" child of root with an "id" and a "file" is registered (below). Always true.
    bool Load(XmlNode root);
    // Registers the id for the file, loading nothing. The file must be found through the archives exactly as
    // written (extension included; PakFileExists); one that is not is not registered. An id already present keeps its
    // first file. True when the id was entered.
    bool Register(const std::string& id, const std::string& file);
    // An unlocked handle on the id's picture, or an empty handle for an id that is not registered.
    ImageHandle Find(const std::string& id);
    bool Has(const std::string& id) const { return mDescs.count(id) != 0; }
    size_t Size() const { return mDescs.size(); }

private:
    Plix::PlixAppBase* mEngine;
    std::map<std::string, KCImageDesc> mDescs;
    // The files found for the ids registered so far.
    std::set<std::string> mFilesFound;
};
