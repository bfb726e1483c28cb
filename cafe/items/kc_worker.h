#pragma once

#include <memory>
#include <string>

#include "board/items/kc_item.h"
#include "board/world/deadline.h"
#include "cafe/items/cafe_configs.h"
#include "cafe/items/k_i_stat_src.h"

class CafeWorld;
class KCItemPart;
class SoundChannel;
struct CafeState;

enum class WorkerState : int { Idle = 0, Broken = 1, Ready = 2, Working = 3 };

// A cook at its workplace ("worker", at the table "table" + the rest of its name): ordered, it works for its work
// time and leaves its product ready on the table; working soils the workplace, which breaks down at tidiness 0
// until the heroine washes it.
class KCWorker : public KCItem, public KIStatSrc {
public:
    static constexpr const char* kCookingAnims[4] = {"cooking_idle", "cooking_process_01", "cooking_process_02",
                                                     "cooking_process_03"};

    explicit KCWorker(CafeWorld& world);
    ~KCWorker() override;

    void SetState(WorkerState state);
    float ChangeTidiness(float delta);
    // The work timer's remaining share of the work time (1 at the start, 0 at the end) while working; else -1.
    float GetWorkProgress() const;
    float GetWorkTime() const;
    virtual bool IsBoardFrozen() const;
    // A wash: +100 tidiness, the cleaning effect, and a broken worker back to work.
    void Wash();
    // The same with amount of tidiness (the mini-game's clean bonus).
    void Clean(float amount);

    // KCItem.
    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void ApplyUpgrade(const std::string& name) override;
    void Update() override;
    bool Interact(KCItem* other, bool test) override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    void SetHover(Plix::Point point, bool hovered) override;
    void Load(XmlNode object) override;
    void Unload() override;

    // KIStatSrc.
    bool IsActive() override { return mState != WorkerState::Idle; }
    bool IsBusy() override { return mState == WorkerState::Broken || mState == WorkerState::Working; }
    bool IsAlert() override { return false; }
    bool GetValue(float* out) override;
    bool GetText(std::string* out) override;
    bool GetIcon(std::string* out) override;
    bool GetProduct(std::string* out) override;
    bool GetStatusKey(std::uint64_t* out) override;

    WorkerState GetState() const { return mState; }
    float GetTidiness() const { return mTidiness; }
    const WorkerConfig* GetConfig() const { return mConfig; }
    KCItem* GetTable() const { return mTable; }
    bool IsSpeedBought() const { return mSpeedBought; }
    bool IsTidinessBought() const { return mTidinessBought; }
    // The soiling parts' colour for a tidiness: white with alpha 255 - trunc(tidiness x 2.55).
    static std::uint32_t SoilingTint(float tidiness);

protected:
    // Whether the upgrade of that kind ("speed", "tidiness") is bought for the worker's skin.
    virtual bool HasSkinUpgrade(const char* kind) const;

    CafeWorld& mCafe;

private:
    void ApplySoilingTint();
    // The cleaning part plays and a broken worker goes back to work.
    void WashEffect();
    // What the state's animation table asks when the worker goes from its state to state.
    void EnterState(WorkerState state);
    // The product lies on the table.
    void MakeProduct();
    const WorkerConfig& Config() const { return mConfig ? *mConfig : mDefaultConfig; }

    WorkerState mState = WorkerState::Idle;
    WorkerConfig* mConfig = nullptr;
    float mTidiness = 100.0f;
    Deadline mWorkTimer{Clock(), true};
    bool mHoverSeen = false;
    bool mLookEnded = false;
    KCItem* mTable = nullptr;
    KCItemPart* mSoilingParts[3] = {nullptr, nullptr, nullptr};
    // The tint the soiling parts were last given; none (SoilingTint's colour is always white) after new parts.
    static constexpr std::uint32_t kNoSoilingTint = 0;
    std::uint32_t mSoilingTint = kNoSoilingTint;
    KCItemPart* mCleaningPart = nullptr;
    KCItemPart* mSpeedMark = nullptr;
    bool mTidinessBought = false;
    KCItemPart* mTidinessMark = nullptr;
    bool mSpeedBought = false;
    std::unique_ptr<SoundChannel> mWorkSound;
    // The tuning of a worker whose skin the configuration does not know.
    WorkerConfig mDefaultConfig;
};

// workers (the tuning and every skin) below the configuration root into the café's state.
void LoadWorkerConfigs(CafeState& cafe, XmlNode root);
// The skin's tuning (worker, when given, is linked into it), or null (logged).
WorkerConfig* FindWorkerConfig(CafeState& cafe, const std::string& skin, KCWorker* worker);
KCWorker* FindWorker(const CafeState& cafe, const std::string& name);
// Mode 1: every placed worker gains amount of tidiness and the wash effect; other modes nothing.
void ChangeAllWorkersTidiness(CafeState& cafe, int mode, float amount);
