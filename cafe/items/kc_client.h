#pragma once

#include <deque>
#include <limits>
#include <string>

#include "board/items/kc_item.h"
#include "board/level/client_visit.h"
#include "board/world/deadline.h"
#include "cafe/items/cafe_configs.h"
#include "cafe/items/k_i_stat_src.h"

class CafeWorld;
class KCItemPart;
struct CafeState;

// What a client does.
enum class ClientState : int { Free = 0, Waiting = 1, Thinking = 2, Eating = 3 };

// A place of the café where a visit is served: it is invisible and free until the board hands it a visit, then
// shows the visit's people, waits for the heroine to take its order, thinks, waits for its product with a
// patience that runs down, takes the product and pays by its patience, and orders again or leaves. The standing
// client ("client") and the table ("client_sit") add their places and animations.
class KCClient : public KCItem, public KIStatSrc {
public:
    explicit KCClient(CafeWorld& world);
    ~KCClient() override;

    // --- the state machine and the places ---
    virtual void SetState(ClientState state);
    virtual void RegisterActive();
    virtual void UnregisterActive();
    virtual int GetHappyMoney() = 0;
    virtual int GetLossMoney() = 0;
    virtual KCItem* FindPlace() = 0;
    virtual void CollectShadows() = 0;
    virtual void ShowShadows(bool on) = 0;
    virtual void OnPaidHappy() {}
    // The wanted product is the primary or "super", else the secondary or "super".
    virtual bool AcceptsProduct(const std::string& primary, const std::string& secondary);

    // Adds delta (held by the tutorial and the freeze as the rules say); the new patience.
    float ChangePatience(float delta);
    // Takes a visit: false when the client is not free.
    bool Spawn(const ClientVisitPtr& visit, float patience);

    // KCItem.
    void Activate(bool on) override;
    void Update() override;
    bool Interact(KCItem* other, bool test) override;
    void SetVisible(bool visible) override;
    void OnAnimEnd(KCItemPart* part, const std::string& anim) override;
    void SetHover(Plix::Point point, bool hovered) override;
    void Load(XmlNode object) override;
    void Unload() override;

    // KIStatSrc.
    bool IsActive() override { return mState != ClientState::Free; }
    bool IsBusy() override { return mState == ClientState::Thinking; }
    bool IsAlert() override { return false; }
    bool GetValue(float* out) override;
    bool GetText(std::string* out) override;
    bool GetIcon(std::string* out) override;
    bool GetProduct(std::string*) override { return false; }
    bool GetStatusKey(std::uint64_t* out) override;

    ClientState GetState() const { return mState; }
    float GetPatience() const { return mPatience; }
    bool IsHappy() const { return mHappy; }
    bool IsVip() const { return mVip; }
    const ClientVisitPtr& GetVisit() const { return mVisit; }
    const ClientSkinConfig* GetSkinConfig() const { return mConfig; }
    KCItem* GetPlace() const { return mPlace; }
    // The visit's products still to come after the wanted one.
    bool HasFurtherProduct() const;
    // The visit's order list from its start (the tutorial's scene reset).
    void RestartOrders();
    // The place still rests after its last visit: it takes no new one yet.
    bool IsResting() const { return mRestTimer.IsPending(); }
    float GetRestRemaining() const { return mRestTimer.Remaining(); }
    float GetScandalPauseRemaining() const { return mScandalPause.Remaining(); }

    // The tuning of a skin for play: its own, else a neutral one (the first skin, else zeros with a patience that
    // never falls), so that a level naming an unknown skin still plays. Never null.
    const ClientSkinConfig* SkinConfigFor(const std::string& skin) const;
    // Takes the front of a free list for a visit; false when it is empty or its front still rests.
    static bool SpawnFromFreeListOf(std::deque<KCClient*>& list, const ClientVisitPtr& visit, float patience);
    // Whether the list offers a client to a visit now (its front, unless it rests); if not, SpawnFromFreeListOf
    // refuses the visit and changes nothing.
    static bool Offers(const std::deque<KCClient*>& list) { return !list.empty() && !list.front()->IsResting(); }

protected:
    // Keeps a state change from starting another of the same kind while it runs: the nested change is ignored.
    class StateGuard {
    public:
        explicit StateGuard(bool& running) : mRunning(running), mEntered(!running) { mRunning = true; }
        ~StateGuard()
        {
            if (mEntered)
                mRunning = false;
        }
        StateGuard(const StateGuard&) = delete;
        StateGuard& operator=(const StateGuard&) = delete;
        bool Entered() const { return mEntered; }

    private:
        bool& mRunning;
        bool mEntered;
    };

    void Pay();
    // The next product of the visit becomes the wanted product.
    void TakeNextOrder();
    // The skin's tuning, refreshed.
    void RefreshConfig()
    {
        mConfig = SkinConfigFor(mSkin);
        ForgetQuietFloor();
    }
    const ClientSkinConfig& Config() const { return mConfig ? *mConfig : *SkinConfigFor(mSkin); }
    // The band animation of a waiting client: green, yellow or discontent.
    const char* BandAnim() const;
    // The arrival's show shared by both kinds: tuning, idle rows, the place's "pack", shadows, the look and sound.
    void ShowArrival();
    // The heroine handed over the wanted product: a standing client pays, a table eats.
    virtual void OnServed() = 0;
    // What a kind of client does with the people of a visit before it arrives.
    virtual void SeatVisit(const ClientVisit&) {}
    // The ice bonus's freeze (the café rules'; tests replace it).
    virtual bool IsBoardFrozen() const;
    // Plays a sound effect by name when there is sound.
    void PlaySound(const char* name);
    // The amount of a band of the config for the current patience.
    int BandMoney(const ClientSkinConfig& config) const;
    // What a loss of lossMoney pays (its negative, kept within int).
    static int LossOf(int lossMoney);
    // Out of the active clients and the free lists.
    void LeaveRegistries();
    // A waiting client's fall of patience while it stays above the quiet floor: the patience and its meters, and
    // nothing else. False, with nothing changed, when the step needs the whole of ChangePatience and the bands.
    bool FallQuietly(float delta);
    // A waiting client's fall of patience in full: the band it enters shows, a fall to the scandal level starts a
    // scandal.
    void FallThroughBands(const ClientSkinConfig& config, float delta);
    // The highest patience at which a fall from the patience now may change more than the patience: the bands'
    // limits below it, the scandal level and 0.
    void NoteQuietFloor();
    void ForgetQuietFloor() { mQuietFloor = kNoQuietFloor; }
    // Out of the given free list, then at its end, resting for the café's client pause.
    void ReturnToFreeList(std::deque<KCClient*>& list);

    CafeWorld& mCafe;
    ClientState mState = ClientState::Free;
    const ClientSkinConfig* mConfig = nullptr;
    ClientVisitPtr mVisit;
    std::size_t mNextOrder = 0;
    KCItem* mPlace = nullptr;
    KCItemPart* mMoneyPart = nullptr;
    bool mHappy = true;
    float mPatience = 100.0f;
    Deadline mPhaseTimer{Clock(), true};
    Deadline mScandalPause{Clock(), true};
    Deadline mScandalShown{Clock(), true};
    bool mVip = false;
    Deadline mRestTimer{Clock(), true};
    // See NoteQuietFloor: infinite while not worked out, and whenever the patience, the state or the tuning
    // changed otherwise than by a quiet fall.
    static constexpr float kNoQuietFloor = std::numeric_limits<float>::infinity();
    float mQuietFloor = kNoQuietFloor;
};

// --- the café's clients ---
// Reads clients (the tuning and every skin) below the configuration root into the café's state.
void LoadClientConfigs(CafeState& cafe, XmlNode root);
// The skin's tuning, or null (logged).
ClientSkinConfig* FindClientSkin(CafeState& cafe, const std::string& name);
// Places a visit of a standing client or a family; false when no place is free.
bool SpawnStandClient(CafeState& cafe, const ClientVisitPtr& visit, float patience);
bool SpawnSitClient(CafeState& cafe, const ClientVisitPtr& visit, float patience);
// Mode 1: every active client gains amount; mode 2: every active client but except loses it.
void ChangeAllClientsPatience(CafeState& cafe, int mode, float amount, KCClient* except);
bool NoClientInCafe(const CafeState& cafe);
KCClient* FindClientByName(const CafeState& cafe, const std::string& name);
