#pragma once

#include <cstdint>
#include <string>

#include "board/items/kc_item.h"

class CafeWorld;
class KCBoss;
class KCItemPart;
class KCWorker;
class KIStatSrc;

// A speech bubble ("status_bubble") above a client or a worker: the icon and the picture of what its client wants
// or its worker makes, highlighted while the heroine carries it, shaking in a scandal, with the worker's progress.
// Bound by its name to its source (status_source.h).
class KCStatus_Bubble : public KCItem {
public:
    explicit KCStatus_Bubble(CafeWorld& world);
    // The production part's position fraction never reaches 0, so a started work always shows some progress.
    static constexpr float kMinProgress = 0.00011f;

    void Activate(bool on) override;
    void ApplyLevelPlacement(XmlNode object) override;
    void Update() override;

    KCItem* GetSource() const { return mSourceItem; }
    const std::string& GetLastText() const { return mLastText; }
    bool IsShown() const { return mShown; }
    bool IsHighlighted() const { return mHighlight; }
    bool IsShaking() const { return mShake; }

private:
    CafeWorld& mCafe;
    // The source's text and whether it is active, asked again only when its key changed
    // (WorldSettings::statusShortcuts).
    void ReadSource();
    // The last text (unless a scandal), the icon on the bubble part and text on the production part.
    void Refresh(const std::string& text);
    // Whether the progress stands (the worker does not work): it need not be shown again while it does not.
    bool ShowWorkProgress();
    void FollowHeroine(const std::string& text);

    KCItem* mSourceItem = nullptr;
    KIStatSrc* mSource = nullptr;
    // The source when it is a worker, whose progress the bubble shows ("status_bubble_worker..." only).
    KCWorker* mWorkerSource = nullptr;
    // The world's heroine as last seen, and as the heroine class (null when she is not one).
    const KCItem* mHeroineItem = nullptr;
    const KCBoss* mHeroine = nullptr;
    KCItemPart* mBubblePart = nullptr;
    KCItemPart* mProductionPart = nullptr;
    bool mShown = false;
    // What the source answered when last asked, and its key then (mReadKeyed: it had one).
    std::string mReadText;
    bool mReadActive = false;
    bool mReadScandal = false;
    bool mReadKeyed = false;
    std::uint64_t mReadKey = 0;
    std::string mLastText;
    bool mHighlight = false;
    bool mShake = false;
    // A working cook's bubble whose last step found all as it shows but the progress, and its source's count of
    // wakes then: while the count stands (its state and the heroine's hands as they were), a step only moves the
    // progress on (WorldSettings::statusShortcuts).
    bool mProgressOnly = false;
    std::uint32_t mSeenWakes = 0;
};
