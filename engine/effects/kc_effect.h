#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/effects/callback_args.h"
#include "engine/effects/kc_timer.h"
#include "engine/xml/xml_node.h"

class KCIEffect;

// What targets expose to the effect functions, by binding id. Ids 1 and 3 mean different things on an animation
// controller's effect and on a widget's; each function is written for one kind of target.
enum EffectBinding : int {
    kBindAnimFrame = 1,          // int: current frame index (animation controller)
    kBindAnimInfo = 2,           // the current record's frame information (animation controller)
    kBindAnimDone = 3,           // bool: the animation's done flag (animation controller)
    kBindWidgetOffset = 3,       // int[2]: the widget's offset x and y
    kBindWidgetScalePoint = 5,   // int[2]: the widget's scale point
    kBindWidget = 6,             // the widget itself
    kBindWidgetChildEffects = 7, // the widget's child effect list
    kBindPartTable = 256,        // the part property table of an item or part
    kBindVisible = 257,          // bool: the item's or part's visible flag
    kBindEmitterFirst = 258,     // particle emitters 258..261
    kBindEmitterLast = 261,
    kBindGraphics = 262,         // the drawing context of the draw in progress
    kBindPartX = 263,            // int carried in the binding itself
    kBindPartY = 264,            // int carried in the binding itself
    kBindPartOrient = 265,       // the part's orient text
    kBindPartMirror = 266,       // bool: the part's mirror flag
};

// One named message of an effect: a command on one of its timers, or a call of a message function.
struct EffectMessage {
    enum Command : int { kNone = 0, kStop = 1, kStart = 2, kResume = 3, kPause = 4, kCall = 5 };
    KCTimer* timer = nullptr;  // not owned; null when timer_id names no timer of the effect
    int command = kNone;
    bool enabled = true;
    KCMessageFunc function = nullptr;  // for kCall
};

// A small scripted animation on a target: timers whose controls call effect functions, messages that start and
// stop them, and the pointers the target binds for the functions. Created by name from the effect file; owned by
// its target. A function called by the effect may delete the effect (through its owner): the effect then stops
// at once and touches nothing of itself again.
class KCEffect {
public:
    explicit KCEffect(std::string name);
    virtual ~KCEffect();
    KCEffect(const KCEffect&) = delete;
    KCEffect& operator=(const KCEffect&) = delete;

    // Timers (ids by position, from 0) and messages of an effect element.
    void Load(XmlNode effect);

    // Advances every running, unfinished timer in ascending id order.
    void Update(float dt);
    // Runs every enabled message of the name in file order, then Update(0). False when there is no such message.
    bool SendMessage(std::string_view name);
    bool HasMessage(std::string_view name) const;
    void EnableMessages(std::string_view name, bool enabled);
    // At least one message of the name, and all of them enabled.
    bool AreMessagesEnabled(std::string_view name) const;

    // Whether Update would advance a timer.
    bool HasRunningTimer() const;
    // Neither a timer to advance nor particles of its own to move: the effect's update would do nothing, until its
    // owner hears EffectMayRun.
    bool IsQuiet() const;
    // Tells the owner that the effect may have work again; the timers call it as they are set running or rewound.
    void MayRun();
    // A particle system of this effect was made: it moves at every update of the owner from now on.
    void ParticlesAdded();

    // Counts the updates that advanced a timer and the messages sent: what the effect's functions move can only
    // have changed when this count did.
    uint32_t GetActivity() const { return mActivity; }

    KCTimer* GetTimer(int id) const;
    // A new timer under id; false (nothing added) when the id is taken.
    bool AddTimer(int id);

    void Bind(int id, void* pointer);
    void* GetBinding(int id) const;
    // Whether a drawing context (kBindGraphics) was ever bound; the context itself is bound for one draw only.
    bool WasGraphicsBound() const { return mGraphicsBound; }
    // Bindings that carry an integer in place of a pointer.
    void BindInt(int id, std::intptr_t value) { Bind(id, reinterpret_cast<void*>(value)); }
    std::intptr_t GetBindingInt(int id) const { return reinterpret_cast<std::intptr_t>(GetBinding(id)); }

    void SetOwner(KCIEffect* owner) { mOwner = owner; }
    KCIEffect* GetOwner() const { return mOwner; }
    const std::string& GetName() const { return mName; }

private:
    std::string mName;
    std::map<int, std::unique_ptr<KCTimer>> mTimers;
    // A handful an effect, asked for at every frame of a running animation: a short list searched in order.
    std::vector<std::pair<int, void*>> mBindings;
    KCIEffect* mOwner = nullptr;
    bool mGraphicsBound = false;
    bool mParticles = false;
    // False once an update found no timer at work, until a timer may run again (MayRun): the update of a quiet
    // effect then walks no timers.
    bool mMayRun = true;
    uint32_t mActivity = 0;
    std::multimap<std::string, EffectMessage, std::less<>> mMessages;
    // Cleared by the destructor; loops that call out hold a copy to learn that a call deleted the effect.
    std::shared_ptr<bool> mAlive;
};

// One timer of a built-in effect.
struct EffectTimerRow {
    int id = 0;
    TimerState state;
};

// For each timer row: adds the timer, sets its state and appends the next controlCounts[i] control rows
// (TimerControl::kKeepFunction in a row's kind keeps its function). A taken id skips the row's controls too.
void BuildEffectFromTable(KCEffect& effect, int timerCount, const EffectTimerRow* timers, const int* controlCounts,
                          const TimerControl* controls);
