#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/level/client_visit.h"
#include "board/level/kc_event_stage.h"
#include "board/level/kc_order_template.h"
#include "engine/xml/xml_node.h"

// When clients arrive in a level and what they order. In the fixed-list mode (career levels) the level file
// lists every arrival with its time; each kind is issued strictly in list order. In the generator mode (survival)
// each kind always holds exactly one pending arrival, drawn from the current stage's weighted templates, and the
// queue also keeps the money target of each day. The queue has its own clock, which stands while the tutorial
// holds the arrivals back.
class KCEventQueue {
public:
    static constexpr int kClient = 0;
    static constexpr int kFamily = 1;
    static constexpr int kKinds = 2;
    static constexpr unsigned kAllKinds = (1u << kClient) | (1u << kFamily);
    static constexpr int kFixedList = 1;
    static constexpr int kGenerator = 2;

    using SpawnCallback = std::function<void(int kind)>;

    KCEventQueue() = default;
    KCEventQueue(const KCEventQueue&) = delete;
    KCEventQueue& operator=(const KCEventQueue&) = delete;

    // Set by the board before Load: kFixedList or kGenerator (any other mode loads nothing).
    void SetMode(int mode) { mMode = mode; }
    int GetMode() const { return mMode; }
    // Reads the level element's events_queue.
    void Load(XmlNode level);

    // The clock moves by the step (the board holds it still while the tutorial locks every action).
    void AdvanceTime(float seconds) { mClock += seconds; }
    float GetClock() const { return mClock; }

    // The kind's next arrival when it is due, else null.
    ClientVisitPtr PeekDue(int kind) const;
    // The same in place in the queue (valid until the queue changes).
    const ClientVisitPtr* DueFront(int kind) const;
    bool IsKindDone(int kind) const;
    bool IsEmpty() const { return IsKindDone(kClient) && IsKindDone(kFamily); }
    // Issues the kind's next arrival (fixed list) or replaces it with a newly drawn one (generator).
    void Pop(int kind);
    // Of the two next arrivals the earlier, the family on equal times: the clock jumps to it and it is issued.
    ClientVisitPtr PopEarliest();
    // The same choice among the kinds the mask names (bit 1 << kind), without issuing it: its kind in kind.
    // Null when none of them has an arrival left.
    ClientVisitPtr PeekEarliest(int& kind, unsigned kinds = kAllKinds) const;
    // Issues the kind's next arrival ahead of its time: the clock moves on to that time (never back), then Pop.
    void PopAhead(int kind);
    // Generator: offers n kinds for spawning, the first chosen by the stage's weights (the callback decides
    // whether to spawn; without one the kind is drawn anew at once).
    void SpawnRandom(int n, const SpawnCallback& spawn = {});
    // Issued share of the fixed list; 0 for an empty one.
    float GetProgress() const;

    int32_t GetDayTarget() const { return mDayTarget; }
    int32_t GetPreviousTarget() const { return mPreviousTarget; }
    // The next survival day: the next stage's target, or after the last stage the targets go on linearly.
    void NextDay();

    // Back to the level's start: clock 0, every kind from its first arrival, the first stage. Targets stay.
    void Reset();
    // Forgets everything loaded, then Reset.
    void Clear();

    std::size_t GetArrivalCount(int kind) const { return ValidKind(kind) ? mArrivals[kind].size() : 0; }
    int GetIssuedCount(int kind) const { return ValidKind(kind) ? mIssued[kind] : 0; }
    std::size_t GetStageIndex() const { return mStage; }
    std::size_t GetStageCount() const { return mStages.size(); }

private:
    static bool ValidKind(int kind) { return kind >= 0 && kind < kKinds; }
    void LoadEventList(XmlNode queue);
    void LoadGenerator(XmlNode queue);
    void LoadStage(XmlNode element);
    const KCEventStage* CurrentStage() const;
    // The kind's next arrival, due or not, or null.
    const ClientVisitPtr* Front(int kind) const;
    // Generator: the kind's pending arrival is replaced by a new draw (none while the stage has no templates of
    // that kind).
    void Generate(int kind);

    int mMode = 0;
    std::array<std::vector<ClientVisitPtr>, kKinds> mArrivals;
    std::array<std::size_t, kKinds> mCursor = {0, 0};
    std::array<int, kKinds> mIssued = {0, 0};
    float mClock = 0;
    std::vector<KCEventStage> mStages;
    std::size_t mStage = 0;
    int32_t mPreviousTarget = 0;
    int32_t mDayTarget = 0;
    std::map<std::string, std::unique_ptr<KCOrderTemplate>> mOrderTemplates;
};
