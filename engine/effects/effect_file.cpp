/*
 * Keeps the parsed effect file for the run, so effects can be built from it by name. Both loaders
 * apply the constants first and then hand the document to Keep, which replaces whatever was kept
 * before; UnloadEffectFile keeps nothing, after which CreateEffect returns null.
 */
#include "engine/effects/effect_file.h"

#include "engine/effects/effect_constants.h"
#include "engine/effects/kc_effect.h"
#include "engine/xml/xml_access.h"

namespace {

// The document outlives every node handed out from it: it stays until UnloadEffectFile.
struct EffectFile {
    std::unique_ptr<XmlDocument> document;
    XmlNode effects;
};

EffectFile& Kept()
{
    static EffectFile file;
    return file;
}

void Keep(std::unique_ptr<XmlDocument> document)
{
    EffectFile& kept = Kept();
    // The node is cleared before the old document is freed, so the kept node never points into a
    // document that is gone.
    kept.effects = {};
    kept.document = std::move(document);
    if (kept.document)
        kept.effects = XmlSelectNode(kept.document->Node(), "effects");
}

}  // namespace

void LoadEffectFile()
{
    // Read once: a file that fails is reported once.
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(kEffectFile);
    if (document)
        ApplyEffectConstants(XmlSelectNode(document->Node(), "effects"));
    Keep(std::move(document));
}

void LoadEffectBytes(std::string_view bytes)
{
    auto document = std::make_unique<XmlDocument>();
    // A failed parse drops the document, and Keep then discards the file kept before as well.
    if (!XmlLoadBytes(bytes, *document))
        document.reset();
    if (document)
        ApplyEffectConstants(XmlSelectNode(document->Node(), "effects"));
    Keep(std::move(document));
}

void UnloadEffectFile()
{
    Keep(nullptr);
}

XmlNode GetEffectsNode()
{
    return Kept().effects;
}

std::unique_ptr<KCEffect> CreateEffect(std::string_view name)
{
    const XmlNode effects = GetEffectsNode();
    if (!effects)
        return nullptr;
    // The name is bound as a query variable, not pasted into the query text.
    const XmlNode element = XmlSelectNode(effects, "effect[@name=$name]", {{"name", name}});
    if (!element)
        return nullptr;
    auto effect = std::make_unique<KCEffect>(std::string(name));
    effect->Load(element);
    return effect;
}
