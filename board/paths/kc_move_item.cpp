/*
 * Moves a board item between named points along its walker's paths and works through a queue of
 * pick items. Activate looks up the walker, places the item at its start point and resets its
 * tasks. AddTask queues targets; each Update either walks toward the front task's point or, once
 * the item is there and idle, asks both sides to interact and drops the task. During a walk the
 * walker's step gives position and direction, the direction picks one of eight orientation names,
 * and the parts get new depth lines. Ghost trails, one shared or one per part, fade and gain steps
 * on a timer.
 */
#include "board/paths/kc_move_item.h"

#include <array>
#include <cmath>
#include <numbers>

#include "board/items/kc_item_part.h"
#include "board/items/kc_pick_item.h"
#include "board/paths/kc_character_info.h"
#include "board/paths/kc_path_walker.h"
#include "board/world/board_world.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_access.h"

namespace {

struct Sector {
    double start;  // radians clockwise from straight up
    const char* name;
};

constexpr double kPi = std::numbers::pi;
constexpr const char* kFacingDown = "b";
// Angles run clockwise from straight up. The last entry closes the circle, so angles just below 2π
// read "t" again. The straight sectors span π/8 and the diagonal ones 3π/8.
constexpr std::array<Sector, 9> kSectors = {{{0, "t"},
                                             {kPi / 16, "tr"},
                                             {7 * kPi / 16, "r"},
                                             {9 * kPi / 16, "br"},
                                             {15 * kPi / 16, "b"},
                                             {17 * kPi / 16, "bl"},
                                             {23 * kPi / 16, "l"},
                                             {25 * kPi / 16, "tl"},
                                             {31 * kPi / 16, "t"}}};

}  // namespace

KCMoveItem::KCMoveItem(BoardWorld& world) : KCItem(world) {}
KCMoveItem::~KCMoveItem() = default;

std::string KCMoveItem::OrientationFor(Plix::Point direction, const std::string& previous)
{
    const double dx = direction.x;
    // Screen y grows downward, so it is negated to make up positive.
    const double vy = -static_cast<double>(direction.y);
    if (dx == 0 && vy == 0)
        return previous;
    if (dx == 0)
        return vy > 0 ? "t" : "b";
    if (vy == 0)
        return dx > 0 ? "r" : "l";
    // alpha is the angle to the horizontal axis, from 0 to π/2, and the quadrant turns it into the
    // clockwise bearing. Example: (1, -1) on screen gives dx 1, vy 1, alpha π/4 and theta π/4,
    // which falls in "tr" (π/16 to 7π/16).
    const double alpha = std::acos(std::fabs(dx) / std::sqrt(dx * dx + vy * vy));
    double theta;
    if (dx > 0)
        theta = vy > 0 ? kPi / 2 - alpha : kPi / 2 + alpha;
    else
        theta = vy < 0 ? 3 * kPi / 2 - alpha : 3 * kPi / 2 + alpha;
    // The last sector whose start lies strictly below the angle: a start itself belongs to the sector before.
    const char* name = kSectors[0].name;
    for (const Sector& sector : kSectors) {
        if (sector.start < theta)
            name = sector.name;
    }
    return name;
}

void KCMoveItem::Load(XmlNode object)
{
    KCItem::Load(object);
    mStartPoint = XmlReadText(object, "start_point", 127);
    mCurrentPoint = mStartPoint;
    // The trails are joined only after the base load, to the parts present at that point.
    JoinTrails();
}

void KCMoveItem::Unload()
{
    // Each part lets go of its trail before the vector is cleared, so no part keeps a pointer into
    // it.
    for (auto& part : mParts)
        part->JoinTrail(nullptr, 0);
    mTrails.clear();
    KCItem::Unload();
}

// Parts hold pointers into mTrails, so the vector is sized once here and must not grow afterwards.
// With shortcuts all parts share one trail, each at its own index; otherwise each part has its own
// trail at index 0.
void KCMoveItem::JoinTrails()
{
    mTrails.clear();
    if (mWorld.Settings().walkerShortcuts) {
        mTrails.emplace_back(mParts.size());
        for (std::size_t i = 0; i < mParts.size(); ++i)
            mParts[i]->JoinTrail(&mTrails[0], i);
        return;
    }
    mTrails.resize(mParts.size());
    for (std::size_t i = 0; i < mParts.size(); ++i)
        mParts[i]->JoinTrail(&mTrails[i], 0);
}

void KCMoveItem::LoadCharacter()
{
    // The result is null when the table has no record of this name; GetSpeed then logs the gap and
    // returns 0.
    mCharacter = mWorld.Characters().Find(mName);
}

float KCMoveItem::GetSpeed()
{
    if (!mCharacter) {
        LogMessage("ERROR: no character record for <%s>: it does not walk", mName.c_str());
        return 0;
    }
    return mCharacter->move_speed;
}

void KCMoveItem::Activate(bool on)
{
    if (on) {
        // The walker is looked up before PlaceAt, which needs it to find the start point's
        // position.
        mWalker = mWorld.FindWalker(mName);
        if (!mWalker)
            LogMessage("ERROR: no walker for <%s>: it stands still", mName.c_str());
        mCurrentPoint = mStartPoint;
        PlaceAt(mCurrentPoint);
        SetTimer(0, 0);
        mMoving = false;
        mCompanion = nullptr;
        ClearTasks();
        SetOrientation(kFacingDown, false);
        // The name is read back from GetOrientation, so the comparisons in Update start from the
        // orientation the item reports.
        mOrientationName = GetOrientation();
        KCItem::Activate(true);
        return;
    }
    // Deactivation hides every checkmark and forgets the walker, so Update neither walks nor works
    // tasks from old state.
    ClearTasks();
    SetTimer(0, 0);
    mMoving = false;
    mCompanion = nullptr;
    mWalker = nullptr;
    KCItem::Activate(false);
}

void KCMoveItem::AddTask(KCPickItem* item)
{
    if (!item)
        return;
    mTasks.push_back(item);
    item->ShowCheckmark();
}

void KCMoveItem::ClearTaskQueue()
{
    // The front task stays, as the one Update works on. Every later task gets its pick count reset
    // and its checkmark hidden.
    while (mTasks.size() > 1) {
        KCPickItem* second = mTasks[1];
        second->ResetPickCount();
        second->HideCheckmark();
        mTasks.erase(mTasks.begin() + 1);
    }
}

void KCMoveItem::ClearTasks()
{
    for (KCPickItem* task : mTasks)
        task->HideCheckmark();
    mTasks.clear();
}

KCPickItem* KCMoveItem::SetCompanion(KCPickItem* item)
{
    KCPickItem* previous = mCompanion;
    // The replaced companion's pick count is reset before it is handed back to the caller.
    if (previous)
        previous->ResetPickCount();
    mCompanion = item;
    return previous;
}

void KCMoveItem::PlaceAt(const std::string& point)
{
    int32_t x = 0;
    int32_t y = 0;
    // Without a walker, or with an unknown point, the item stays where it is and its current point
    // is unchanged.
    if (!mWalker || !mWalker->GetPointPosition(point, x, y))
        return;
    // Standing there ends a walk under way: the walker would carry the item on along its old path.
    mMoving = false;
    mCurrentPoint = point;
    SetPosition({x, y});
    UpdateDepthLines();
}

bool KCMoveItem::WalkTo(const std::string& point, float speed)
{
    if (!mPlaced || !mWalker || point == mCurrentPoint)
        return false;
    // The walker starts its path search from the point the item is recorded at.
    mWalker->SetCurrentPoint(mCurrentPoint);
    if (!mWalker->FindPathTo(point, speed))
        return false;
    // From here on, mCurrentPoint names the destination, not a spot the item is passing through.
    mCurrentPoint = point;
    mMoving = true;
    return true;
}

void KCMoveItem::UpdateDepthLines()
{
    const Plix::Point at = mPosition;
    // Each part gets a horizontal segment through the item's position, reaching kDepthHalfWidth to
    // either side, for its draw order.
    for (auto& part : mParts)
        part->SetOrderPoints({at.x - kDepthHalfWidth, at.y}, at, {at.x + kDepthHalfWidth, at.y});
}

void KCMoveItem::MarkDrawOrderDirty()
{
    mWorld.MarkDrawOrderDirty();
}

const std::string& KCMoveItem::FacingFor(Plix::Point direction)
{
    // The orientation is worked out again only when the direction changes. The last orientation is
    // passed on, so a zero direction keeps it.
    if (mFacing.empty() || direction != mFacingDirection) {
        mFacing = OrientationFor(direction, mFacing);
        mFacingDirection = direction;
    }
    return mFacing;
}

void KCMoveItem::Update()
{
    KCItem::Update();
    const float dt = mWorld.Clock().Step();
    if (mMoving && mWalker) {
        // The speed is asked every step, so a change during a walk goes on from the same spot.
        mWalker->SetSpeed(GetSpeed());
        Plix::Point position = mPosition;
        Plix::Point direction{0, 0};
        // Step moves the position along the path and reports whether the walk goes on.
        mMoving = mWalker->Step(dt, position, direction);
        // A step without a direction keeps the orientation.
        const std::string& orientation =
            direction == Plix::Point{0, 0} ? mOrientationName : FacingFor(direction);
        if (orientation != mOrientationName) {
            mOrientationName = orientation;
            SetOrientation(orientation.c_str(), true);
        }
        SetPosition(position);
        UpdateDepthLines();
        MarkDrawOrderDirty();
    }
    if (!mTasks.empty() && !IsBusy()) {
        KCPickItem* task = mTasks.front();
        // The item is at the task once its recorded point equals the task's name.
        if (mCurrentPoint == task->GetName()) {
            OnTimer(kArrivalTimerCode);
            // Both sides are asked, even when the target refuses: the mover's own test has effects of its own
            // (the heroine's ends a rush when she cannot take what a station offers).
            const bool targetAccepts = task->Interact(this, true);
            const bool moverAccepts = Interact(task, true);
            if (targetAccepts && moverAccepts) {
                task->Interact(this, false);
                Interact(task, false);
                task->ResetPickCount();
                task->HideCheckmark();
                // The interaction may have changed the queue: take this task off wherever it now is.
                if (!mTasks.empty() && mTasks.front() == task)
                    mTasks.pop_front();
            } else {
                // A refusal from either side resets every queued target and empties the queue.
                for (KCPickItem* queued : mTasks)
                    queued->ResetPickCount();
                ClearTasks();
            }
        } else if (!WalkTo(task->GetName(), GetSpeed())) {
            ClearTasks();
        }
        MarkDrawOrderDirty();
    }
    OnPostUpdate();
    // Fading runs only while some trail may still hold ghosts. Once all trails are empty it stops
    // until a new step is added.
    if (mGhostsMayStand) {
        const float fade = mTrailFade * dt;
        bool standing = false;
        for (GhostTrail& trail : mTrails) {
            trail.Fade(fade);
            standing = standing || !trail.empty();
        }
        mGhostsMayStand = standing;
    }
    if (mTrailOn) {
        mTrailTimer += dt;
        if (mTrailTimer >= mTrailInterval) {
            for (GhostTrail& trail : mTrails)
                trail.AddStep(mGhostColor, GetPartBase());
            for (auto& part : mParts)
                part->AddTrailGhost(mWorld.Settings().walkerShortcuts);
            // The timer restarts at 0 instead of carrying the remainder: with an interval of 0.1
            // and steps of 0.016, a step lands at 0.112 and the extra 0.012 is dropped.
            mTrailTimer = 0;
            mGhostsMayStand = true;
        }
    }
}
