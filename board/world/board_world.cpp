#include "board/world/board_world.h"

#include <atomic>

#include "board/items/kc_item.h"
#include "board/items/kc_pick_item.h"
#include "board/paths/kc_path_walker.h"
#include "board/world/silent_board_services.h"
#include "engine/xml/xml_access.h"
#include "framework/app/shared_image.h"

BoardWorld::BoardWorld() : mSilentServices(std::make_unique<SilentBoardServices>()), mServices(mSilentServices.get())
{
    for (const char* name : kWalkerNames)
        mWalkers.emplace(name, std::make_unique<KCPathWalker>(name));
}

BoardWorld::~BoardWorld()
{
    DestroyItems();
}

void BoardWorld::SetServices(BoardServices* services)
{
    mServices = services ? services : mSilentServices.get();
}

// --- the level's items ---

namespace {

// Levels load on the loader thread and worlds come and go: one count for the process keeps generations apart.
std::uint64_t NextItemsGeneration()
{
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

}  // namespace

void BoardWorld::CreateItems(XmlNode sceneRoot)
{
    for (XmlNode element : XmlSelectNodes(sceneRoot, "objects/object")) {
        std::string keyword;
        std::string name;
        XmlReadString(element, "class", keyword);
        XmlReadString(element, "name", name);
        std::unique_ptr<KCItem> item = mClasses.Make(keyword, *this);
        if (!item)
            continue;
        if (name == "boss")
            mHeroine = item.get();
        else if (name == "bonus")
            mBonusItem = item.get();
        item->Load(element);
        mItemsByName.emplace(item->GetName(), item.get());
        mItems.push_back(std::move(item));
    }
    mItemsGeneration = NextItemsGeneration();
}

void BoardWorld::ApplyLevelPlacements(XmlNode level)
{
    for (const auto& item : mItems) {
        const std::string name = item->GetName();
        const XmlNode placement = XmlSelectNode(level, "objects//object[@name=$name]", {{"name", name}});
        if (placement) {
            item->ApplyLevelPlacement(placement);
        } else {
            item->SetVisible(false);
            item->SetPlaced(false);
        }
    }
}

void BoardWorld::RegisterItemsZOrder()
{
    for (const auto& item : mItems)
        item->RegisterZOrder(mZOrder);
    mZOrder.Build();
}

void BoardWorld::ActivateItems()
{
    for (const auto& item : mItems)
        if (item->IsPlaced())
            item->Activate(true);
}

void BoardWorld::DeactivateItems()
{
    for (const auto& item : mItems)
        if (item->IsPlaced())
            item->Activate(false);
}

void BoardWorld::UpdateItems()
{
    // By index: an item's update may not add items, but must not leave a dangling iterator if it ever did. An item
    // woken by one before it in the walk is updated in the same step, as it would have been awake.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->IsPlaced() && !mItems[i]->IsAsleep())
            mItems[i]->Update();
}

void BoardWorld::ReleaseItemImages()
{
    for (const auto& item : mItems)
        if (item->IsPlaced())
            item->ReleaseImages();
}

void BoardWorld::ReleaseUnseenItemImages()
{
    for (const auto& item : mItems)
        if (!item->IsPlaced() || !item->IsVisible())
            item->ReleaseImages();
}

bool BoardWorld::ReleaseUnseenItemImagesStep(std::size_t pictures)
{
    // Each image let go is freed at the end of its update: a busy day's unseen items gave up a few hundred at
    // once. The share is counted in images queued, so that items holding none cost nothing of it.
    const std::size_t queuedBefore = mImageReleases.size();
    while (mUnseenReleaseNext < mItems.size()) {
        if (mImageReleases.size() - queuedBefore >= pictures)
            return true;
        KCItem* item = mItems[mUnseenReleaseNext++].get();
        if (!item->IsPlaced() || !item->IsVisible())
            item->ReleaseImages();
    }
    mUnseenReleaseNext = 0;
    return false;
}

void BoardWorld::DestroyItems()
{
    // Parts of one item may refer to parts of another (their z-parents): every item is unloaded before any is
    // deleted.
    for (const auto& item : mItems)
        item->Unload();
    mItemsByName.clear();
    mPickItems.clear();
    ClearNamedSlots();
    mItemsGeneration = NextItemsGeneration();
    mItems.clear();
    mUnseenReleaseNext = 0;
}

KCItem* BoardWorld::FindItem(std::string_view name) const
{
    const auto found = mItemsByName.find(name);
    return found != mItemsByName.end() ? found->second : nullptr;
}

void BoardWorld::ClearNamedSlots()
{
    mHeroine = nullptr;
    mBonusItem = nullptr;
}

// --- clickable items ---

void BoardWorld::AddPickItem(KCPickItem* item)
{
    mPickItems.try_emplace(item->GetName(), item);
}

void BoardWorld::RemovePickItem(KCPickItem* item)
{
    const auto found = mPickItems.find(item->GetName());
    if (found != mPickItems.end() && found->second == item)
        mPickItems.erase(found);
}

KCPickItem* BoardWorld::FindPickItem(std::string_view name) const
{
    const auto found = mPickItems.find(name);
    return found != mPickItems.end() ? found->second : nullptr;
}

// --- walkers, depth and what the game answers ---

KCPathWalker* BoardWorld::FindWalker(std::string_view name) const
{
    const auto found = mWalkers.find(name);
    return found != mWalkers.end() ? found->second.get() : nullptr;
}

bool BoardWorld::TakeDrawOrderDirty()
{
    const bool dirty = mDrawOrderDirty;
    mDrawOrderDirty = false;
    return dirty;
}

KCItem* BoardWorld::FindPlaceOwner(KCItem* place) const
{
    return mPlaceOwnerFinder ? mPlaceOwnerFinder(place) : nullptr;
}

void BoardWorld::SetSettings(const WorldSettings& settings)
{
    mSettings = settings;
    mAnimations.KeepParsedFiles(settings.keepParsedAnimations);
}

void BoardWorld::SetActionGate(std::function<bool(int action)> isActionAllowed)
{
    mActionGate = std::move(isActionAllowed);
    if (mActionGate)
        mClock.SetLockQuery([this] { return !IsActionAllowed(kEveryAction); });
    else
        mClock.SetLockQuery({});
}

bool BoardWorld::IsActionAllowed(int action) const
{
    return !mActionGate || mActionGate(action);
}

// --- images ---

void BoardWorld::QueueImageRelease(std::unique_ptr<Plix::SharedImageHandle> image)
{
    if (image)
        mImageReleases.push_back(std::move(image));
}

void BoardWorld::ReleaseQueuedImages()
{
    mImageReleases.clear();
}
