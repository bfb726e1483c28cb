#pragma once

// What the tests of the café's items stand on: a café world of their own, the item test folder (animation files,
// scenes from text), an effect that shows which messages an item or part was sent, and small stand-ins for the
// clients, workers and the heroine that the items read.

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/items/kc_item.h"
#include "board/items/kc_item_part.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/world/cafe_state.h"
#include "engine/effects/effect_file.h"
#include "engine/effects/kc_effect.h"
#include "tests/board/items/item_test_support.h"
#include "tests/cafe/cafe_world_fixture.h"

namespace cafetest {

// Every message an indicator, a station or a popup sends.
inline const std::vector<std::string>& ProbeMessages()
{
    static const std::vector<std::string> names = {"on_blink_hp",       "off_blink_hp",      "shake_start",
                                                   "shake_stop",        "product_highlight", "hide_product_highlight",
                                                   "on_cash",           "on_penalty"};
    return names;
}

// The effect "probe": each message starts a timer of its own that runs far longer than any test.
inline std::string ProbeEffectFile()
{
    std::string timers;
    std::string messages;
    for (std::size_t i = 0; i < ProbeMessages().size(); ++i) {
        timers += R"(<timer name="t)" + std::to_string(i) + R"(" type="usual" ftime="10000" direction="forward"/>)";
        messages += R"(<message name=")" + ProbeMessages()[i] + R"(" timer_id="t)" + std::to_string(i) +
                    R"(" command="start"/>)";
    }
    return R"(<?xml version="1.0"?><effects><effect name="probe"><timers>)" + timers + "</timers><messages>" +
           messages + "</messages></effect></effects>";
}

// The messages the effect was sent since the last look (in the order of ProbeMessages); the look forgets them.
inline std::vector<std::string> TakeMessages(const KCEffect* effect)
{
    std::vector<std::string> sent;
    if (!effect)
        return sent;
    for (std::size_t i = 0; i < ProbeMessages().size(); ++i) {
        KCTimer* timer = effect->GetTimer(static_cast<int>(i));
        if (timer && timer->IsRunning()) {
            sent.push_back(ProbeMessages()[i]);
            timer->SetRunning(false);
            timer->Rewind();
        }
    }
    return sent;
}
inline std::vector<std::string> TakeMessages(const KCItem* item)
{
    return TakeMessages(item->GetEffect());
}
using Messages = std::vector<std::string>;

// A field of a stand-in source: a write wakes the source's indicators, as the real sources' writes do.
template <class T>
class Woken {
public:
    Woken(const KIStatSrc& source, T value) : mSource(source), mValue(std::move(value)) {}
    Woken& operator=(T value)
    {
        mValue = std::move(value);
        mSource.WakeFollowers();
        return *this;
    }
    operator const T&() const { return mValue; }

private:
    const KIStatSrc& mSource;
    T mValue;
};

// A stand-in source's value: a write wakes the meters whose show it may change, as the real sources' writes do.
class WrittenValue {
public:
    WrittenValue(const KIStatSrc& source, float value) : mSource(source), mValue(value) {}
    WrittenValue& operator=(float value)
    {
        mValue = value;
        mSource.ValueWritten(value);
        return *this;
    }
    operator float() const { return mValue; }

private:
    const KIStatSrc& mSource;
    float mValue;
};

// From four floats above limit down to four below it one float at a time, then back up: a meter's value written
// across one of its limits.
inline std::vector<float> ValuesAcross(float limit)
{
    std::vector<float> values;
    float v = limit;
    for (int i = 0; i < 4; ++i)
        v = std::nextafter(v, std::numeric_limits<float>::infinity());
    for (int i = 0; i < 9; ++i, v = std::nextafter(v, -std::numeric_limits<float>::infinity()))
        values.push_back(v);
    values.insert(values.end(), values.rbegin() + 1, values.rend());
    return values;
}

// A client as the indicators read it.
class FakeClient : public KCClient {
public:
    FakeClient(CafeWorld& cafe, const std::string& name) : KCClient(cafe) { mName = name; }

    void SetVip(bool vip)
    {
        mVip = vip;
        WakeFollowers();
    }
    bool IsActive() override { return active; }
    bool GetValue(float* out) override
    {
        *out = value;
        return true;
    }
    bool GetText(std::string* out) override
    {
        *out = text;
        return hasText;
    }
    bool GetIcon(std::string* out) override
    {
        *out = icon;
        return true;
    }
    // The fields are written directly: the bubble asks them every step.
    bool GetStatusKey(std::uint64_t*) override { return false; }
    int GetHappyMoney() override { return 0; }
    int GetLossMoney() override { return 0; }
    KCItem* FindPlace() override { return nullptr; }
    void CollectShadows() override {}
    void ShowShadows(bool) override {}
    void OnServed() override {}

    Woken<bool> active{*this, true};
    WrittenValue value{*this, 100.0f};
    Woken<std::string> text{*this, "ready"};
    Woken<bool> hasText{*this, true};
    Woken<std::string> icon{*this, "client"};
};

// A worker as the indicators read it.
class FakeWorker : public KCWorker {
public:
    FakeWorker(CafeWorld& cafe, const std::string& name) : KCWorker(cafe) { mName = name; }

    bool IsActive() override { return active; }
    bool GetValue(float* out) override
    {
        *out = value;
        return true;
    }
    bool GetText(std::string* out) override
    {
        *out = text;
        return true;
    }
    bool GetIcon(std::string* out) override
    {
        *out = icon;
        return true;
    }

    bool GetStatusKey(std::uint64_t*) override { return false; }

    Woken<bool> active{*this, true};
    WrittenValue value{*this, 100.0f};
    Woken<std::string> text{*this, "working"};
    Woken<std::string> icon{*this, "worker"};
};

// The heroine with nothing but her hands.
class FakeHeroine : public KCBoss {
public:
    explicit FakeHeroine(CafeWorld& cafe, const std::string& name = "boss") : KCBoss(cafe) { mName = name; }
};

// A café world (fake rules, no view) whose board world the scenes' items are made in, the scratch content folder
// and the probe effect; 10 ms steps.
class CafeItemTest : public itemtest::ItemTest {
protected:
    CafeItemTest()
    {
        UseWorld(fixture.board);
        LoadEffectBytes(ProbeEffectFile());
        World().Clock().SetStep(0.01f);
        state.trace = [this](const std::string& event) { trace.push_back(event); };
    }
    ~CafeItemTest() override { World().DestroyItems(); }

    // Placed and activated, as the level start leaves them.
    void PlaceAndActivate(const std::string& objects)
    {
        Place(objects);
        World().ActivateItems();
    }
    template <class T>
    T* Item(const char* name)
    {
        return dynamic_cast<T*>(FindItem(name));
    }
    // One board step of dt seconds: the clock moves, then every placed item updates.
    void Step(float dt = 0.01f)
    {
        World().Clock().SetStep(dt);
        World().Clock().Advance();
        World().UpdateItems();
    }
    void Steps(int n, float dt = 0.01f)
    {
        for (int i = 0; i < n; ++i)
            Step(dt);
    }
    static std::string CurrentAnim(const KCItem* item, const char* part)
    {
        const KCItemPart* found = item ? item->FindPart(part) : nullptr;
        return found ? std::string(found->GetCurrentAnim()) : std::string("<no part>");
    }

    CafeWorldFixture fixture;
    CafeWorld& cafeWorld = fixture.cafe;
    FakeCafeRules& rules = fixture.rules;
    CafeState& state = cafeWorld.State();
    std::vector<std::string> trace;
};

}  // namespace cafetest
