#include "shell/screens/kc_board_load_screen.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/level/career_layout.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/picture_preloader.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "platform/system/clock.h"
#include "platform/system/threads.h"

namespace {

// The picture elements of the cafés 2 and 3, by layer.
constexpr struct {
    int layer;
    const char* id;
} kLoadScreenCafePictures[] = {{1, "normal2"}, {2, "normal3"}};

constexpr int kLoadScreenLayers = 3;

// The layer shown for a level of the chapter (the café's picture); -1 for a chapter outside 1..3 (no picture
// shows).
int LoadScreenLayer(int chapter, int level)
{
    if (chapter < 1 || chapter > kLoadScreenLayers)
        return -1;
    // The first level of a café is still loaded behind the café before it.
    const bool cafeBefore = chapter > 1 && level == career::FirstLevelOf(chapter);
    return (cafeBefore ? chapter - 1 : chapter) - 1;
}

}  // namespace

KCBoard_LoadScreen::KCBoard_LoadScreen(const ScreenLinks& links, XmlNode uiRoot)
    : KCDialog(nullptr, links.engine)
{
    LoadByName(uiRoot, names::dialog::kLoadScreen);
}

// The worker's locks go before the textures whose pictures they hold.
KCBoard_LoadScreen::~KCBoard_LoadScreen()
{
    mAhead.reset();
}

std::vector<ImageHandle> KCBoard_LoadScreen::FramesOf(int layer)
{
    std::vector<ImageHandle> frames;
    for (int n = 0; KCTexture* texture = GetTexture(layer, n); ++n)
        for (const ImageHandle& frame : texture->mFrames)
            if (!frame.IsEmpty())
                frames.push_back(frame);
    return frames;
}

void KCBoard_LoadScreen::Prepare(int chapter, int level)
{
    const int layer = LoadScreenLayer(chapter, level);
    if (layer == mPreparedLayer)
        return;
    LetGoPrepared();
    if (layer < 0 || !mEngine || !mEngine->LoadsDisplayImages())
        return;
    mPreparedLayer = layer;
    mPrepared = FramesOf(layer);
    mPreparationDue = true;
    mPrepareAtMs = mEngine->GetClock().nowMs() + kPrepareDelayMs;
}

void KCBoard_LoadScreen::StartPreparationWhenDue()
{
    // The clock's milliseconds wrap: the time left is read as a signed difference.
    if (mPreparationDue && static_cast<int32_t>(mEngine->GetClock().nowMs() - mPrepareAtMs) >= 0)
        StartPreparation();
}

int KCBoard_LoadScreen::LoadThreads()
{
    return 1 + PicturePreloader::ThreadsFor(0) + 2;
}

void KCBoard_LoadScreen::StartPreparation()
{
    if (!mPreparationDue)
        return;
    mPreparationDue = false;
    if (!mAhead)
        mAhead = std::make_unique<PicturePreloader>(mEngine, 1);
    mAhead->LoadAhead(mPrepared);
    // The threads the day's load starts (its loader, the level's picture workers and the two of its opening) are
    // made now and parked, not in the frame of the click: making a thread's stack waits on the address space's
    // lock, which the image disposer holds then, unmapping the pictures of the screen the click leaves.
    plat::Thread::startAhead(LoadThreads());
}

void KCBoard_LoadScreen::LetGoPrepared()
{
    if (mAhead)
        mAhead->Clear();
    ForgetPrepared();
}

void KCBoard_LoadScreen::ForgetPrepared()
{
    mPreparedLayer = -1;
    mPrepared.clear();
    mPreparationDue = false;
}

void KCBoard_LoadScreen::LoadXml(XmlNode element)
{
    KCDialog::LoadXml(element);
    TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    if (!registry)
        return;
    for (const auto& [layer, id] : kLoadScreenCafePictures) {
        const XmlNode picture = XmlSelectNode(element, "texture[@id=$id]", {{"id", id}});
        if (!picture)
            continue;
        auto texture = std::make_unique<KCTexture>();
        texture->LoadXml(picture, *registry, width, height);
        const bool registered = std::any_of(texture->mFrames.begin(), texture->mFrames.end(),
                                            [](const ImageHandle& frame) { return !frame.IsEmpty(); });
        if (!registered) {
            std::string name;
            XmlReadString(picture, "texture", name);
            LogMessage("WARNING: load screen picture '%s' is not a registered picture; skipped", name.c_str());
            continue;
        }
        AddTexture(layer, texture.release());
    }
}

void KCBoard_LoadScreen::ShowFor(int chapter, int level)
{
    const int shown = LoadScreenLayer(chapter, level);
    // Decoded ahead: the show locks it as it stands (a decode still at work, or still to start, is waited for,
    // not done again here).
    const bool taken = shown >= 0 && shown == mPreparedLayer;
    if (taken) {
        StartPreparation();
        mAhead->WaitFor(mPrepared);
    }
    for (int layer = 0; layer < kLoadScreenLayers; ++layer)
        for (int n = 0; KCTexture* texture = GetTexture(layer, n); ++n) {
            const bool show = layer == shown;
            // Already shown for another café: the pictures held follow the layer.
            if (mActive && show != texture->mVisible) {
                if (show)
                    texture->LockFrames();
                else
                    texture->UnlockFrames();
            }
            texture->mVisible = show;
        }
    Show();
    if (!taken) {
        LetGoPrepared();
        return;
    }
    // The worker, idle now, stays for the next preparation: ending it here would wait, in the frame of the click
    // that starts a level, for its thread to get a processor and end while the level's threads start.
    mAhead->LetGo(mPrepared);
    ForgetPrepared();
}

void KCBoard_LoadScreen::Activate()
{
    KCDialog::Activate();
    mActive = true;
}

void KCBoard_LoadScreen::Deactivate()
{
    KCDialog::Deactivate();
    mActive = false;
}

bool KCBoard_LoadScreen::HoldsWhileShown(const KCTexture& texture) const
{
    return texture.mVisible;
}
