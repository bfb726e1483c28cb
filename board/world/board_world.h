#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/depth/kc_z_order.h"
#include "board/paths/kc_character_info.h"
#include "board/world/game_clock.h"
#include "board/world/item_class_table.h"
#include "board/world/world_settings.h"
#include "engine/anm/anm_library.h"
#include "engine/xml/xml_node.h"

namespace Plix {
class SharedImageHandle;
}

class BoardServices;
class KCItem;
class KCPathWalker;
class KCPickItem;

// Everything a level's items live in: the items and their index by name, the clickable items, the heroine and
// bonus slots, the walkers, the depth sorter, the game clock with its step, the item classes, the engine's
// services, and what the game above the board answers for them (the owner of a place, the tutorial's hold). The board owns one; every item
// is handed it when it is made and keeps it for its life. Tools and tests make their own.
//
// The items are made by CreateItems on the level-loader thread while no level plays and deleted by DestroyItems;
// the main thread reads them once the board has taken the loaded level over.
class BoardWorld {
public:
    // The action id that stands for every action: while the tutorial does not allow it, everything is locked. The
    // café's tutorial has it as TutorialAction::Everything (the compiler holds them equal).
    static constexpr int kEveryAction = 7;

    // The walking items' names: one walker each.
    static constexpr const char* kWalkerNames[] = {"boss"};

    BoardWorld();
    ~BoardWorld();
    BoardWorld(const BoardWorld&) = delete;
    BoardWorld& operator=(const BoardWorld&) = delete;

    // --- the level's items ---
    // Makes, loads and registers an item for every objects/object element below the scene root, in document
    // order. An element whose class no row has makes nothing. The last items named "boss" and "bonus" fill the
    // heroine and bonus slots.
    void CreateItems(XmlNode sceneRoot);
    // The placement of every item: the first objects//object of its name below the level element, or hidden and
    // unplaced when it has none.
    void ApplyLevelPlacements(XmlNode level);
    // Every item's parts to the sorter, then the sorter's static order.
    void RegisterItemsZOrder();
    // Activate(true) / Activate(false) / Update() / ReleaseImages() on every placed item.
    void ActivateItems();
    void DeactivateItems();
    void UpdateItems();
    void ReleaseItemImages();
    // ReleaseImages() on the items the scene does not show (not placed, or hidden).
    void ReleaseUnseenItemImages();
    // The same a share at a time: the unseen items from where the last share stopped, until the queue holds at
    // least `pictures` more images or every item has been walked. True while items are left for a later share;
    // false once the walk is done (the next call starts it again). A world whose items hold no pictures walks
    // them all at once.
    bool ReleaseUnseenItemImagesStep(std::size_t pictures);
    // Unloads and deletes every item and empties the index, the slots and the clickable items. The only way
    // items are deleted.
    void DestroyItems();

    // Every item, in creation order; the world owns them.
    const std::vector<std::unique_ptr<KCItem>>& Items() const { return mItems; }
    // Changes whenever items are made or destroyed, and is never the same for two sets of items in the process:
    // what a caller worked out about the items (by their place in Items()) holds while it stays.
    std::uint64_t ItemsGeneration() const { return mItemsGeneration; }
    // The first item of the name, or null.
    KCItem* FindItem(std::string_view name) const;
    KCItem* Heroine() const { return mHeroine; }
    KCItem* BonusItem() const { return mBonusItem; }
    // The heroine and bonus slots emptied (their items are going).
    void ClearNamedSlots();
    // An item made outside the scene in the heroine slot (tools and tests); null empties it.
    void SetHeroine(KCItem* item) { mHeroine = item; }

    // --- clickable items: the first of a name keeps the entry; the board hovers them from the greatest name to
    // the smallest ---
    void AddPickItem(KCPickItem* item);
    // Only the item's own entry: another item of the same name may hold it.
    void RemovePickItem(KCPickItem* item);
    const std::map<std::string, KCPickItem*, std::less<>>& PickItems() const { return mPickItems; }
    KCPickItem* FindPickItem(std::string_view name) const;

    // --- walkers, one per name of kWalkerNames ---
    KCPathWalker* FindWalker(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<KCPathWalker>, std::less<>>& Walkers() const { return mWalkers; }

    // --- depth and time ---
    KCZOrder& ZOrder() { return mZOrder; }
    // A moving part changed its place in the draw order: the board rebuilds the list before the next draw.
    void MarkDrawOrderDirty() { mDrawOrderDirty = true; }
    // Whether the order was marked dirty since the last call.
    bool TakeDrawOrderDirty();
    GameClock& Clock() { return mClock; }
    const GameClock& Clock() const { return mClock; }
    ItemClassTable& ItemClasses() { return mClasses; }
    // The animation files of the items being made, each read once: every part copies its own from here. The
    // board empties it once a level is loaded.
    AnmLibrary& Animations() { return mAnimations; }

    // --- the walking characters' records: the game reads them with its configuration and a level may change
    // them for its length ---
    CharacterTable& Characters() { return mCharacters; }

    // --- how the world plays (the shortcuts, the animation files kept); set before a level loads ---
    const WorldSettings& Settings() const { return mSettings; }
    void SetSettings(const WorldSettings& settings);

    // --- the engine as the level uses it: the silent services until the game hands in its own ---
    BoardServices& Services() const { return *mServices; }
    // The services from now on; null: the silent ones. Set before the first level loads.
    void SetServices(BoardServices* services);

    // --- what the game above the board answers; each is set before the first level loads ---
    // The item that owns a place item (the worker at a station, the client at a seat), or null. Unset: none.
    void SetPlaceOwnerFinder(std::function<KCItem*(KCItem* place)> finder) { mPlaceOwnerFinder = std::move(finder); }
    KCItem* FindPlaceOwner(KCItem* place) const;
    // The tutorial's "may the player do this now?", which also answers the clock's lock through kEveryAction.
    // Empty (the default): every action allowed, nothing locked.
    void SetActionGate(std::function<bool(int action)> isActionAllowed);
    bool IsActionAllowed(int action) const;

    // --- images the parts give up, kept until the board lets them go between frames ---
    void QueueImageRelease(std::unique_ptr<Plix::SharedImageHandle> image);
    std::size_t QueuedImageReleases() const { return mImageReleases.size(); }
    void ReleaseQueuedImages();

private:
    // Declared first: the items may hold what the services made (sound channels).
    std::unique_ptr<BoardServices> mSilentServices;
    BoardServices* mServices;
    WorldSettings mSettings;
    // Declared before the items, so that it outlives their deadlines.
    GameClock mClock;
    ItemClassTable mClasses;
    AnmLibrary mAnimations;
    // Before the items: the walkers hold their records.
    CharacterTable mCharacters;
    KCZOrder mZOrder;
    bool mDrawOrderDirty = false;
    std::function<KCItem*(KCItem*)> mPlaceOwnerFinder;
    std::function<bool(int)> mActionGate;
    std::vector<std::unique_ptr<Plix::SharedImageHandle>> mImageReleases;
    std::map<std::string, std::unique_ptr<KCPathWalker>, std::less<>> mWalkers;
    std::vector<std::unique_ptr<KCItem>> mItems;
    // Where ReleaseUnseenItemImagesStep goes on.
    std::size_t mUnseenReleaseNext = 0;
    std::uint64_t mItemsGeneration = 0;
    std::map<std::string, KCItem*, std::less<>> mItemsByName;
    std::map<std::string, KCPickItem*, std::less<>> mPickItems;
    KCItem* mHeroine = nullptr;
    KCItem* mBonusItem = nullptr;
};
