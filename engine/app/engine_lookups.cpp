// The engine-wide lookups that other families reach without holding the engine: they go through gKCEngine.
#include "engine/app/kc_engine.h"
#include "engine/fonts/kc_font.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"

Plix::Font* GetFont(const std::string& name)
{
    if (!gKCEngine || !gKCEngine->GetFonts())
        return nullptr;
    return gKCEngine->GetFonts()->GetFont(name);
}

void KCTexture::LoadXml(XmlNode element, int defaultWidth, int defaultHeight)
{
    if (!gKCEngine || !gKCEngine->GetTextureRegistry())
        return;
    LoadXml(element, *gKCEngine->GetTextureRegistry(), defaultWidth, defaultHeight);
}
