#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "board/items/ghost_trail.h"
#include "board/items/kc_item.h"

class KCPathWalker;

class KCPickItem;
struct KCCharacterInfo;

// An item that walks the board's path graph: it stands at a named point, works through the clicked items queued
// for it (walking to each and interacting with it), faces the way it walks in eight directions, and can leave a
// fading trail of ghost copies of its parts. Its speed comes from its character record.
class KCMoveItem : public KCItem {
public:
    static constexpr int kArrivalTimerCode = 3;
    static constexpr int kDepthHalfWidth = 20;

    explicit KCMoveItem(BoardWorld& world);
    ~KCMoveItem() override;

    // On: at the start point, facing down, with no tasks. Off: tasks dropped, the walker let go.
    void Activate(bool on) override;
    bool IsMovable() const override { return true; }
    bool IsMoving() const override { return mMoving; }
    bool IsBusy() const override { return mMoving || IsTimerRunning(); }
    // The item, then its start point; the parts join the trail.
    void Load(XmlNode object) override;
    // The parts leave the trail first.
    void Unload() override;
    void Update() override;

    virtual void LoadCharacter();
    // Keeps the first task only.
    virtual void ClearTaskQueue();
    virtual void AddTask(KCPickItem* item);
    // Returns the companion replaced, whose pick count is reset.
    virtual KCPickItem* SetCompanion(KCPickItem* item);
    // Stands at the point when the walker knows it, ending a walk under way.
    virtual void PlaceAt(const std::string& point);
    virtual void OnPostUpdate() {}
    // The character's speed; 0 (the item does not walk) without a character record.
    virtual float GetSpeed();

    // Every task hides a checkmark; then the queue is empty.
    void ClearTasks();
    // Starts walking to the point; false when the item is not placed, already there (or walking there), has no
    // walker or speed, or no path leads there.
    bool WalkTo(const std::string& point, float speed);
    // Asked every step by the heroine.
    void SetTrail(bool on, float fade, float interval)
    {
        if (on) {
            if (!mTrailOn)
                mTrailTimer = 0;
            mTrailFade = fade;
            mTrailInterval = interval;
        }
        mTrailOn = on;
    }
    void SetGhostColor(uint32_t argb) { mGhostColor = argb; }

    // The orientation of a walking direction (screen pixels, y down): eight sectors, straight ones a sixteenth
    // of the turn wide; (0, 0) keeps the previous one.
    static std::string OrientationFor(Plix::Point direction, const std::string& previous);

    const std::string& GetCurrentPoint() const { return mCurrentPoint; }
    const std::string& GetStartPoint() const { return mStartPoint; }
    const std::deque<KCPickItem*>& GetTasks() const { return mTasks; }
    KCPathWalker* GetWalker() const { return mWalker; }
    bool IsTrailOn() const { return mTrailOn; }

protected:
    // Each part's depth line becomes (x - 20, y), (x, y), (x + 20, y) at the item's position.
    void UpdateDepthLines();
    void MarkDrawOrderDirty();
    // OrientationFor a direction that is not (0, 0): worked out again only when the direction changes (a walk's
    // direction stays along each of its segments).
    const std::string& FacingFor(Plix::Point direction);

    std::string mCurrentPoint;
    std::string mStartPoint;
    std::string mOrientationName;
    bool mMoving = false;
    KCCharacterInfo* mCharacter = nullptr;
    KCPathWalker* mWalker = nullptr;
    bool mTrailOn = false;
    float mTrailInterval = 0;
    float mTrailFade = 0;
    float mTrailTimer = 0;
    uint32_t mGhostColor = 0;
    std::deque<KCPickItem*> mTasks;
    KCPickItem* mCompanion = nullptr;
    // The direction FacingFor last worked out, and its orientation (empty: none yet).
    Plix::Point mFacingDirection;
    std::string mFacing;
    // Where the parts leave their ghosts: one trail with a lane for each part, or (without the walkers' shortcuts)
    // a trail for each. Made with the parts, never grown while they point into it.
    std::vector<GhostTrail> mTrails;
    // Whether a ghost of the trail may still stand: false once every trail was seen empty, until the next step.
    bool mGhostsMayStand = true;

private:
    void JoinTrails();
};
