#pragma once

#include <map>
#include <mutex>
#include <string>

#include "engine/textures/image_handle.h"
#include "engine/xml/xml_node.h"

namespace Plix {
class Graphics;
class PlixAppBase;
}  // namespace Plix

class TextureRegistry;

// The engine's own mouse pointer: one picture per cursor mode ("normal", "active", "text") drawn above
// everything at the mouse position minus the mode's hot spot, while the framework is in its custom-cursor mode
// and shows no pointer of its own.
//
// The loading thread sets the cursor and hides it at the end of its work, but the framework's cursor calls
// reach the window system and must run on the main thread. So off the main thread the manager only keeps
// the framework state it wants; the main thread applies it with ApplyPending (Draw does so first).
class KCCursorManager {
public:
    struct Entry {
        ImageHandle image;  // locked for the manager's life: the picture is loaded once and kept
        int hotSpotX = 0;
        int hotSpotY = 0;
    };

    // app: the framework the cursor state goes to and whose widget manager gives the mouse position.
    explicit KCCursorManager(Plix::PlixAppBase* app) : mApp(app) {}
    virtual ~KCCursorManager();
    KCCursorManager(const KCCursorManager&) = delete;
    KCCursorManager& operator=(const KCCursorManager&) = delete;

    // Every "cursors" child of root with a "mode" and the id of a registered picture in "image" makes that
    // mode's entry, its picture locked, hot spot from "hot_spot_x" and "hot_spot_y"; the first element of a
    // mode wins. Nothing without a registry. Always true.
    bool Load(XmlNode root, TextureRegistry* textures);

    // Draws the mode's picture from now on. A mode without an entry falls back to the standard pointer and
    // forgets the current mode; a mode whose picture is gone changes nothing.
    void SetCursor(const std::string& mode);
    // SetCursor with the current mode.
    void Refresh();
    // The standard pointer; the current mode is kept.
    void UseStandardCursor();
    void Show();
    // Stops drawing; the framework stays in custom-cursor mode, so no pointer is seen at all.
    void Hide();
    // The current picture at the mouse position minus its hot spot, when visible. Main thread.
    void Draw(Plix::Graphics& g);
    // The standard pointer, then every entry's picture released.
    void Clear();
    // Hands the framework the state asked for off the main thread. Main thread; nothing when none waits.
    void ApplyPending();

    std::string GetCurrentMode() const;
    bool IsVisible() const;
    // The entry of the mode, or null.
    const Entry* FindEntry(const std::string& mode) const;

private:
    void LoadCursorEntry(XmlNode element, TextureRegistry& textures);
    // Notes the framework's custom-cursor switch and cursor id for the next ApplyPending. mMutex held.
    void RequestFramework(bool custom, int cursorId);
    // Applies what was noted at once when on the main thread.
    void ApplyIfMainThread();

    Plix::PlixAppBase* mApp;
    mutable std::mutex mMutex;
    std::map<std::string, Entry> mEntries;
    Entry* mCurrent = nullptr;
    std::string mCurrentMode;
    bool mVisible = true;
    bool mPending = false;
    bool mPendingCustom = false;
    int mPendingCursorId = 0;
};
