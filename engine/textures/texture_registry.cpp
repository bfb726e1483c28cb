#include "engine/textures/texture_registry.h"

#include <tuple>

#include "engine/xml/xml_access.h"
#include "framework/pak/pak_file.h"
#include "platform/files/file_io.h"

bool TextureRegistry::Load(XmlNode root) {
    XmlForEachNode(root, "texture", [this](XmlNode element) {
        std::string id;
        std::string file;
        // An element without either names nothing that could be drawn.
        if (XmlGetAttrString(element, u"id", id) && XmlGetAttrString(element, u"file", file)) {
            Register(id, file);
        }
        return true;
    });
    return true;
}

bool TextureRegistry::Register(const std::string& id, const std::string& file) {
    if (file.empty() || mDescs.count(id) != 0) {
        return false;
    }
    // Ids share pictures (a briefing's backdrop serves a couple of dozen): each file is looked for once.
    if (mFilesFound.count(file) == 0) {
        std::string error;
        if (!PakFileExists(file, &error)) {
            // The texture is left out: whatever names it draws nothing.
            plat::logFileFailure(file, error + "; texture \"" + id + "\" is left out");
            return false;
        }
        mFilesFound.insert(file);
    }
    mDescs.emplace(std::piecewise_construct, std::forward_as_tuple(id), std::forward_as_tuple(mEngine, file));
    return true;
}

ImageHandle TextureRegistry::Find(const std::string& id) {
    const auto it = mDescs.find(id);
    return it != mDescs.end() ? ImageHandle(&it->second) : ImageHandle();
}
