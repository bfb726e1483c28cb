/*
 * Implements an effect: timers keyed by int id, named messages that start, stop or pause a timer
 * or call a function, and opaque bindings looked up by id. Load builds the timers and messages
 * from an XML element. SendMessage applies every message of a name and then runs Update, which
 * advances each running timer. A timer or call may destroy the effect, so the effect shares a bool
 * that its destructor clears, and each caller keeps its own copy to check before touching members
 * again.
 */
#include "engine/effects/kc_effect.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/effects/effect_function_table.h"
#include "engine/effects/kc_i_effect.h"
#include "engine/particles/particle_system_set.h"
#include "engine/xml/xml_access.h"

namespace {

// Any other word gives kNone, which the switch in SendMessage ignores.
int ReadCommand(const std::string& word)
{
    if (word == "stop")
        return EffectMessage::kStop;
    if (word == "start")
        return EffectMessage::kStart;
    if (word == "resume")
        return EffectMessage::kResume;
    if (word == "pause")
        return EffectMessage::kPause;
    if (word == "call")
        return EffectMessage::kCall;
    return EffectMessage::kNone;
}

}  // namespace

KCEffect::KCEffect(std::string name) : mName(std::move(name)), mAlive(std::make_shared<bool>(true)) {}

// The flag is cleared first, so an Update or SendMessage higher on the stack that holds its own
// copy sees the effect gone and returns.
KCEffect::~KCEffect()
{
    *mAlive = false;
    // The particle systems its functions made are reachable through this effect only: they go with it.
    UnregisterParticleSystems(this);
}

void KCEffect::Load(XmlNode effect)
{
    // Timer names count for this load only; a repeated name resolves to the later timer.
    std::map<std::string, KCTimer*, std::less<>> named;
    // Timers get ids 0, 1, 2 in file order; the name map holds raw pointers that stay valid
    // because mTimers takes ownership of the same objects.
    int id = 0;
    for (XmlNode element : XmlSelectNodes(effect, "timers/timer")) {
        auto timer = std::make_unique<KCTimer>(this);
        timer->Load(element);
        std::string name;
        if (XmlReadString(element, "name", name))
            named.insert_or_assign(std::move(name), timer.get());
        mTimers.insert_or_assign(id++, std::move(timer));
    }
    for (XmlNode element : XmlSelectNodes(effect, "messages/message")) {
        std::string name;
        std::string timerId;
        std::string command;
        XmlReadString(element, "name", name);
        XmlReadString(element, "timer_id", timerId);
        XmlReadString(element, "command", command);
        EffectMessage message;
        const auto found = named.find(timerId);
        // A timer_id that names no timer of this load leaves the message without a timer, and
        // SendMessage skips it.
        message.timer = found == named.end() ? nullptr : found->second;
        message.command = ReadCommand(command);
        // A call names its function where the others name their timer.
        if (message.command == EffectMessage::kCall)
            message.function = FindMessageFunction(timerId);
        mMessages.emplace(std::move(name), message);
    }
}

void KCEffect::Update(float dt)
{
    // Returns at once for a dead effect, or when no timer was left running after the last pass.
    if (!*mAlive || !mMayRun)
        return;
    // Set again by every timer still at work after its advance, and by a call that sets one running.
    mMayRun = false;
    // Held from the first timer that runs (most effects have none running, and the copy is an atomic count).
    std::shared_ptr<bool> alive;
    // Timers are only added, never removed while the effect lives, so the walk survives a call adding one.
    for (auto& [id, timer] : mTimers) {
        if (timer->IsRunning() && !timer->IsFinished()) {
            // The alive copy and the activity count are taken once per pass, at the first running
            // timer.
            if (!alive) {
                alive = mAlive;
                ++mActivity;
            }
            timer->Advance(dt);
            // Advance may run functions that destroy this effect; the local copy keeps the flag
            // readable after that.
            if (!*alive)
                return;
            if (timer->IsRunning() && !timer->IsFinished())
                mMayRun = true;
        }
    }
}

bool KCEffect::HasRunningTimer() const
{
    for (const auto& [id, timer] : mTimers)
        if (timer->IsRunning() && !timer->IsFinished())
            return true;
    return false;
}

bool KCEffect::IsQuiet() const
{
    // Particles keep the effect busy whatever its timers do; otherwise a clear flag answers
    // without walking the timers.
    return !mParticles && (!mMayRun || !HasRunningTimer());
}

void KCEffect::MayRun()
{
    mMayRun = true;
    if (mOwner)
        mOwner->EffectMayRun();
}

void KCEffect::ParticlesAdded()
{
    mParticles = true;
    MayRun();
}

bool KCEffect::SendMessage(std::string_view name)
{
    const auto [first, last] = mMessages.equal_range(name);
    if (first == last)
        return false;
    // The count rises for any name that exists, even when every message under it is disabled.
    ++mActivity;
    // The count moved: the owner's next update learns of it, whatever the message did.
    MayRun();
    const std::shared_ptr<bool> alive = mAlive;
    for (auto it = first; it != last; ++it) {
        const EffectMessage& message = it->second;
        if (!message.enabled)
            continue;
        if (message.command == EffectMessage::kCall) {
            if (message.function) {
                message.function(this);
                if (!*alive)
                    return true;
            }
            continue;
        }
        KCTimer* timer = message.timer;
        if (!timer)
            continue;
        // Stop rewinds after halting and start rewinds before running, so both leave the timer at
        // its beginning; resume and pause keep its place.
        switch (message.command) {
        case EffectMessage::kStop:
            timer->SetRunning(false);
            timer->Rewind();
            break;
        case EffectMessage::kStart:
            timer->Rewind();
            timer->SetRunning(true);
            break;
        case EffectMessage::kResume:
            timer->SetRunning(true);
            break;
        case EffectMessage::kPause:
            timer->SetRunning(false);
            break;
        default:
            break;
        }
    }
    // With no elapsed time, timers set running here pass through Update at once, and mMayRun is
    // recomputed from what now runs.
    Update(0.0f);
    return true;
}

bool KCEffect::HasMessage(std::string_view name) const
{
    return mMessages.find(name) != mMessages.end();
}

void KCEffect::EnableMessages(std::string_view name, bool enabled)
{
    const auto [first, last] = mMessages.equal_range(name);
    for (auto it = first; it != last; ++it)
        it->second.enabled = enabled;
}

bool KCEffect::AreMessagesEnabled(std::string_view name) const
{
    const auto [first, last] = mMessages.equal_range(name);
    // An unknown name reports false, although the loop below would pass an empty range.
    if (first == last)
        return false;
    for (auto it = first; it != last; ++it) {
        if (!it->second.enabled)
            return false;
    }
    return true;
}

KCTimer* KCEffect::GetTimer(int id) const
{
    const auto found = mTimers.find(id);
    return found == mTimers.end() ? nullptr : found->second.get();
}

bool KCEffect::AddTimer(int id)
{
    // An id already present is refused, and its timer is left untouched.
    if (mTimers.count(id))
        return false;
    mTimers.emplace(id, std::make_unique<KCTimer>(this));
    return true;
}

void KCEffect::Bind(int id, void* pointer)
{
    const auto found =
        std::find_if(mBindings.begin(), mBindings.end(), [id](const auto& entry) { return entry.first == id; });
    if (found != mBindings.end())
        found->second = pointer;
    else
        mBindings.emplace_back(id, pointer);
    // Only a non-null graphics pointer sets the flag; binding null later does not clear it.
    if (id == kBindGraphics && pointer)
        mGraphicsBound = true;
}

void* KCEffect::GetBinding(int id) const
{
    for (const auto& [bound, pointer] : mBindings)
        if (bound == id)
            return pointer;
    return nullptr;
}

void BuildEffectFromTable(KCEffect& effect, int timerCount, const EffectTimerRow* timers, const int* controlCounts,
                          const TimerControl* controls)
{
    // controls is one flat array holding controlCounts[i] entries per timer, so counts {2, 3} give
    // the first timer controls 0-1 and the second 2-4. next advances even for a refused id, so
    // later timers still get their own controls.
    int next = 0;
    for (int i = 0; i < timerCount; ++i) {
        const int count = controlCounts[i];
        KCTimer* timer = effect.AddTimer(timers[i].id) ? effect.GetTimer(timers[i].id) : nullptr;
        if (timer) {
            timer->SetState(timers[i].state);
            for (int c = 0; c < count; ++c)
                timer->AddControl(controls[next + c]);
        }
        next += count;
    }
}
