/*
 * Keeps one cursor picture per mode and draws the chosen one itself, while passing the framework's
 * pointer state between threads. Load fills mEntries from XML. SetCursor, UseStandardCursor and
 * Refresh choose mCurrent and note a framework request under mMutex. ApplyIfMainThread hands that
 * request over at once only on the main thread; otherwise Draw's ApplyPending does it later. A new
 * request overwrites the one waiting, so only the latest reaches the framework, and every
 * framework call is made with mMutex released.
 */
#include "engine/fonts/kc_cursor_manager.h"

#include <algorithm>
#include <cstdint>

#include "engine/app/dev_settings.h"
#include "engine/app/engine_math.h"
#include "engine/textures/texture_registry.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget_manager.h"

namespace {
// True only when debug mode is on, the settings exist and they ask for the simple cursor;
// SetCursor then shows the standard pointer whatever mode is asked for.
bool IsSimpleCursorWanted() {
    const DebugSettings* settings = DebugSettings::Get();
    return DebugSettings::IsDebugEnabled() && settings && settings->SimpleCursor;
}
}  // namespace

KCCursorManager::~KCCursorManager() { Clear(); }

// Without a registry no entry could find its picture, so the XML is not walked at all.
bool KCCursorManager::Load(XmlNode root, TextureRegistry* textures) {
    if (textures) {
        XmlForEachNode(root, "cursors", [this, textures](XmlNode element) {
            LoadCursorEntry(element, *textures);
            return true;
        });
    }
    return true;
}

void KCCursorManager::LoadCursorEntry(XmlNode element, TextureRegistry& textures) {
    std::string mode;
    std::string imageId;
    if (!XmlGetAttrString(element, u"mode", mode) || !XmlGetAttrString(element, u"image", imageId)) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(mMutex);
        // The first element of a mode wins: a later one is skipped before its picture is looked up
        // or locked.
        if (mEntries.count(mode) != 0) {
            return;
        }
    }
    Entry entry;
    entry.image = textures.Find(imageId);
    if (entry.image.IsEmpty()) {
        return;
    }
    XmlGetAttrInt(element, u"hot_spot_x", entry.hotSpotX);
    XmlGetAttrInt(element, u"hot_spot_y", entry.hotSpotY);
    entry.hotSpotX = HoldUiNumber(entry.hotSpotX);
    entry.hotSpotY = HoldUiNumber(entry.hotSpotY);
    // The picture loads outside the manager's lock: loading takes the display lock, which a draw may hold
    // while it asks the manager for the cursor.
    entry.image.Lock();
    std::lock_guard<std::mutex> hold(mMutex);
    // try_emplace leaves in place an entry that another thread stored for the same mode between
    // the two locks.
    mEntries.try_emplace(mode, std::move(entry));
}

void KCCursorManager::RequestFramework(bool custom, int cursorId) {
    mPending = true;
    mPendingCustom = custom;
    mPendingCursorId = cursorId;
}

void KCCursorManager::ApplyIfMainThread() {
    if (mApp && mApp->OnMainThread()) {
        ApplyPending();
    }
}

void KCCursorManager::ApplyPending() {
    bool custom = false;
    int cursorId = 0;
    {
        std::lock_guard<std::mutex> hold(mMutex);
        if (!mPending || !mApp) {
            return;
        }
        mPending = false;
        custom = mPendingCustom;
        cursorId = mPendingCursorId;
    }
    // Outside the manager's lock: the framework takes the display lock to change the pointer.
    mApp->SetCustomCursorsEnabled(custom);
    mApp->SetCursor(cursorId);
    // The engine draws the custom cursor itself, so the framework gets no picture for it.
    mApp->SetCursorImage(Plix::PlixAppBase::CursorCustom, nullptr);
}

void KCCursorManager::SetCursor(const std::string& mode) {
    {
        std::lock_guard<std::mutex> hold(mMutex);
        const auto it = mEntries.find(mode);
        // The simple cursor takes precedence over any entry, and mCurrentMode is kept here, so
        // Refresh brings the mode's picture back once the setting is off.
        if (IsSimpleCursorWanted()) {
            mCurrent = nullptr;
            RequestFramework(false, Plix::PlixAppBase::CursorPointer);
        } else if (it == mEntries.end()) {
            mCurrentMode.clear();
            mCurrent = nullptr;
            RequestFramework(false, Plix::PlixAppBase::CursorPointer);
        } else if (it->second.image.IsEmpty()) {
            return;
        } else {
            mCurrentMode = mode;
            mCurrent = &it->second;
            RequestFramework(true, Plix::PlixAppBase::CursorCustom);
        }
    }
    // Runs after the block because ApplyPending locks mMutex, a std::mutex, and taking it again
    // while it is held would deadlock.
    ApplyIfMainThread();
}

void KCCursorManager::Refresh() { SetCursor(GetCurrentMode()); }

void KCCursorManager::UseStandardCursor() {
    {
        std::lock_guard<std::mutex> hold(mMutex);
        mCurrent = nullptr;
        RequestFramework(false, Plix::PlixAppBase::CursorPointer);
    }
    ApplyIfMainThread();
}

void KCCursorManager::Show() {
    std::lock_guard<std::mutex> hold(mMutex);
    mVisible = true;
}

void KCCursorManager::Hide() {
    std::lock_guard<std::mutex> hold(mMutex);
    mVisible = false;
}

void KCCursorManager::Draw(Plix::Graphics& g) {
    ApplyPending();
    Entry* entry = nullptr;
    int hotSpotX = 0;
    int hotSpotY = 0;
    {
        std::lock_guard<std::mutex> hold(mMutex);
        if (!mVisible || !mCurrent || mCurrent->image.IsEmpty()) {
            return;
        }
        // The pointer and hot spots are copied under the lock and used after it; std::map entries
        // do not move when others are inserted, and nothing here erases them.
        entry = mCurrent;
        hotSpotX = entry->hotSpotX;
        hotSpotY = entry->hotSpotY;
    }
    Plix::WidgetManager* manager = mApp ? mApp->GetWidgetManager() : nullptr;
    Plix::Image* image = entry->image.GetImage();
    if (!manager || !image) {
        return;
    }
    // Hot spots come from a file: the difference is taken wide and held to the int range.
    auto corner = [](int32_t mouse, int hotSpot) {
        return int(std::clamp<int64_t>(int64_t{mouse} - hotSpot, INT32_MIN, INT32_MAX));
    };
    g.DrawImage(*image, corner(manager->lastMouseX, hotSpotX), corner(manager->lastMouseY, hotSpotY));
}

void KCCursorManager::Clear() {
    // UseStandardCursor takes and releases mMutex itself, so it must run before the lock here. The
    // entries stay in the map after their pictures are released.
    UseStandardCursor();
    std::lock_guard<std::mutex> hold(mMutex);
    for (auto& [mode, entry] : mEntries) {
        entry.image.Release();
    }
}

std::string KCCursorManager::GetCurrentMode() const {
    std::lock_guard<std::mutex> hold(mMutex);
    return mCurrentMode;
}

bool KCCursorManager::IsVisible() const {
    std::lock_guard<std::mutex> hold(mMutex);
    return mVisible;
}

const KCCursorManager::Entry* KCCursorManager::FindEntry(const std::string& mode) const {
    std::lock_guard<std::mutex> hold(mMutex);
    const auto it = mEntries.find(mode);
    return it != mEntries.end() ? &it->second : nullptr;
}
