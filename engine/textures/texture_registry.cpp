#include "engine/textures/texture_registry.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/xml/xml_access.h"
#include "framework/pak/pak_file.h"
#include "platform/files/file_io.h"

bool TextureRegistry::Load(XmlNode root) {
    std::vector<std::pair<std::string, std::string>> textures;
    XmlForEachNode(root, "texture", [&textures](XmlNode element) {
        std::string id;
        std::string file;
        // An element without either names nothing that could be drawn.
        if (XmlGetAttrString(element, u"id", id) && XmlGetAttrString(element, u"file", file)) {
            textures.emplace_back(std::move(id), std::move(file));
        }
        return true;
    });
    // The files are looked for together: one listing of a folder on disk finds all of its pictures. Those not
    // found are looked for again by Register, which says why they are left out.
    std::vector<std::string> files;
    for (const auto& texture : textures) {
        if (!texture.second.empty() && mFilesFound.count(texture.second) == 0) files.push_back(texture.second);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    const std::vector<bool> found = PakFilesExist(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (found[i]) mFilesFound.insert(files[i]);
    }
    for (const auto& [id, file] : textures) Register(id, file);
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
