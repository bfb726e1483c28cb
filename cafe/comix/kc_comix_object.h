#pragma once

#include <string>

#include "engine/xml/xml_node.h"

namespace Plix {
class Graphics;
}

class KCComix;
class KCComixObjectPic;
class KCComixObjectSound;

// One object of a cutscene: a picture, a text, a sound or a music track, found by its name. The base does
// nothing; the kinds override what they have.
class KCComixObject {
public:
    KCComixObject() = default;
    virtual ~KCComixObject() = default;
    KCComixObject(const KCComixObject&) = delete;
    KCComixObject& operator=(const KCComixObject&) = delete;

    virtual void Load(KCComix& comix, XmlNode element)
    {
        (void)comix;
        (void)element;
    }
    // Back to the values as loaded.
    virtual void Reset() {}
    virtual void Draw(Plix::Graphics& g) { (void)g; }
    virtual KCComixObjectPic* AsPic() { return nullptr; }
    virtual KCComixObjectSound* AsSound() { return nullptr; }
    // Sounds and music end.
    virtual void Stop() {}

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }

private:
    std::string mName;
};
