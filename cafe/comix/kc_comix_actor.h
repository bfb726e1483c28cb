#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cafe/comix/comix_ease.h"
#include "cafe/comix/comix_values.h"
#include "engine/app/engine_log.h"
#include "engine/xml/xml_node.h"

class KCComix;
class KCComixObject;

// What an actor of a cutscene does to its objects: it sets one property of an object, or of every object of a
// group, at a time of its episode, or moves it between two values over a span of that time. Times are the
// episode's own (0 when it starts).
class KCComixActor {
public:
    KCComixActor() = default;
    virtual ~KCComixActor() = default;
    KCComixActor(const KCComixActor&) = delete;
    KCComixActor& operator=(const KCComixActor&) = delete;

    // False, with a warning, when the element does not make a whole actor.
    virtual bool Load(KCComix& comix, XmlNode element) = 0;
    virtual float GetEndTime() const = 0;
    // The state at the episode's time.
    virtual void Apply(float time) = 0;
    // The end state at once (a click skipping the episode at that time).
    virtual void Skip(float time) = 0;
    // The episode is over.
    virtual void Stop() {}
    virtual bool IsDone() const = 0;

    const std::vector<KCComixObject*>& GetTargets() const { return mTargets; }

protected:
    // The targets: the object named by `object`, else the objects of the group named by `group`.
    bool BindTarget(KCComix& comix, XmlNode element);

    std::vector<KCComixObject*> mTargets;
};

// Reads an actor's value of its type from the element; false when absent or malformed.
bool ReadComixActorValue(XmlNode element, const char* name, float& out);
bool ReadComixActorValue(XmlNode element, const char* name, bool& out);
bool ReadComixActorValue(XmlNode element, const char* name, PlixVector2& out);
// The easing rule's name, when the element gives one.
void ReadComixRuleName(XmlNode element, std::string& out);

// The way between two values at the share t.
inline float ComixBlend(float a, float b, float t) { return a + (b - a) * t; }
inline PlixVector2 ComixBlend(const PlixVector2& a, const PlixVector2& b, float t)
{
    return {ComixBlend(a.x, b.x, t), ComixBlend(a.y, b.y, t)};
}

// Sets the value on every target at time t (once).
template <typename T>
class KCComixActorSetValue : public KCComixActor {
public:
    using Setter = void (*)(KCComixObject& object, const T& value);

    explicit KCComixActorSetValue(Setter setter) : mSetter(setter) {}

    bool Load(KCComix& comix, XmlNode element) override
    {
        if (!BindTarget(comix, element))
            return false;
        if (!ReadComixActorValue(element, "val", mValue)) {
            LogMessage("WARNING: KCComixActorSetValue - bad atribute 'val'");
            return false;
        }
        if (!ReadComixActorValue(element, "t", mTime)) {
            LogMessage("WARNING: KCComixActorSetValue - bad atribute 't'");
            return false;
        }
        return true;
    }
    float GetEndTime() const override { return mTime; }
    void Apply(float time) override
    {
        if (!mDone && time >= mTime)
            SetAll();
    }
    void Skip(float) override
    {
        if (!mDone)
            SetAll();
    }
    bool IsDone() const override { return mDone; }

    const T& GetValue() const { return mValue; }

private:
    void SetAll()
    {
        for (KCComixObject* target : mTargets)
            mSetter(*target, mValue);
        mDone = true;
    }

    Setter mSetter;
    T mValue{};
    float mTime = 0.0f;
    bool mDone = false;
};

// Moves the value from val1 to val2 between t1 and t2 by an easing rule, once or (loop) over and over.
template <typename T>
class KCComixActorChangeValue : public KCComixActor {
public:
    using Setter = void (*)(KCComixObject& object, const T& value);

    explicit KCComixActorChangeValue(Setter setter) : mSetter(setter) {}

    bool Load(KCComix& comix, XmlNode element) override
    {
        if (!BindTarget(comix, element))
            return false;
        if (!ReadComixActorValue(element, "val1", mFrom)) {
            LogMessage("WARNING: KSComixActorChangeValue - bad atribute 'val1'");
            return false;
        }
        if (!ReadComixActorValue(element, "val2", mTo)) {
            LogMessage("WARNING: KSComixActorChangeValue - bad atribute 'val2'");
            return false;
        }
        if (!ReadComixActorValue(element, "t1", mT1)) {
            LogMessage("WARNING: KSComixActorChangeValue - bad atribute 't1'");
            return false;
        }
        if (!ReadComixActorValue(element, "t2", mT2)) {
            LogMessage("WARNING: KSComixActorChangeValue - bad atribute 't2'");
            return false;
        }
        ReadComixActorValue(element, "loop", mLoop);
        ReadComixActorValue(element, "local", mLocal);
        if (!LoadRule(element))
            return false;
        if (IsInstant())
            LogMessage("WARNING: KSComixActorChangeValue - t2 %g is not after t1 %g: the value is set at t1",
                       static_cast<double>(mT2), static_cast<double>(mT1));
        return true;
    }
    float GetEndTime() const override { return mT2; }
    void Apply(float time) override
    {
        if (mDone)
            return;
        if (IsInstant()) {
            // No span to move over: the end value at t1.
            if (time >= mT1)
                Finish();
            return;
        }
        if (!mLoop && time >= mT2) {
            // The end value from t2 on (not the start value once more at t2 exactly).
            Finish();
            return;
        }
        if (time < mT1)
            return;
        const float share = (time - mT1) / (mT2 - mT1);
        const float p = share - std::floor(share);
        const T value = ComixBlend(mFrom, mTo, mRule(p));
        for (KCComixObject* target : mTargets)
            mSetter(*target, value);
    }
    void Skip(float time) override
    {
        if (mT2 >= time || mLocal)
            Finish();
    }
    void Stop() override
    {
        // A local actor ends with its episode; another keeps running in the episodes after it.
        if (mLocal)
            mDone = true;
    }
    bool IsDone() const override { return mDone; }

    // t2 <= t1 acts as a set at t1 (there is no span to share out).
    bool IsInstant() const { return !(mT2 > mT1); }

private:
    bool LoadRule(XmlNode element)
    {
        std::string name = "lerp";
        ReadComixRuleName(element, name);
        mRule = FindEaseRule(name);
        if (!mRule) {
            LogMessage("WARNING: KSComixActorChangeValue - rule '%s' is unknown.", name.c_str());
            return false;
        }
        return true;
    }
    void Finish()
    {
        for (KCComixObject* target : mTargets)
            mSetter(*target, mTo);
        mDone = true;
    }

    Setter mSetter;
    T mFrom{};
    T mTo{};
    float mT1 = 0.0f;
    float mT2 = 0.0f;
    bool mLoop = false;
    bool mDone = false;
    bool mLocal = true;
    ComixEaseRule mRule = nullptr;
};

// The actor of the element's action, loaded; null (with a warning) for an unknown action or a failed load.
std::unique_ptr<KCComixActor> CreateComixActor(KCComix& comix, XmlNode element);
