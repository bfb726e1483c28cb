#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cafe/comix/atlas_pack.h"
#include "cafe/comix/kc_comix_actor.h"
#include "cafe/comix/kc_comix_object.h"
#include "cafe/world/cafe_services.h"
#include "engine/ui/kc_dialog.h"
#include "platform/system/threads.h"

class CafeWorld;
class ComixDescription;
class PicturePreloader;

// Which end of its level a cutscene plays at, as the board starts it.
enum class ComixRole { None, Start, Finish };

// One episode of a cutscene: actors timed from the episode's start; the next episode follows its duration (the
// latest end of its actors) and its finish delay.
struct ComixEpisode {
    float start = 0.0f;
    float finishDelay = 0.0f;
    float duration = 0.0f;
    std::vector<std::unique_ptr<KCComixActor>> actors;
};

// The cutscene player: a full-screen dialog of the café's screen (built from the ui dialog "comix_ui", which holds
// the button that ends a cutscene). A cutscene of cfg/comix.xml plays its episodes one after another; a click
// skips the current episode, and the dialog's button ends the cutscene. While it shows, the board is paused and
// draws none of its level. A level's start cutscene begins the level's play when it ends; its finish cutscene
// goes on with the career.
class KCComix : public KCDialog {
public:
    static constexpr const char* kFile = "cfg/comix.xml";
    // A cutscene of more objects keeps the first ones.
    static constexpr int kMaxObjects = 256;
    // What the rendered texts of one cutscene may take together, in pixels (four bytes each).
    static constexpr long long kMaxTextPixels = 16LL << 20;

    // cafe: the café whose level the cutscenes belong to (they pause it, its trace hears of them, a start or
    // finish cutscene's end goes on with the level, and they sound and decode through its services); null: a
    // player of cutscenes alone, on the services of the engine (silent ones without an engine).
    KCComix(KCCandyWidget* parent, KCEngine* engine, CafeWorld* cafe = nullptr);
    ~KCComix() override;

    // Loads the cutscene and shows the player for it in that role. A cutscene that loads nothing (no file, no
    // cutscene of that name) is not shown: its end follows at once, so the level goes on. A cutscene whose
    // pictures are not all decoded yet is waited for on the screen, not on the main thread: the player shows black
    // at once; once the pictures let go before it have been freed (kFreeingWaitMs at most), they are decoded on a
    // worker, and then the cutscene loads a share an update (LoadStep) and starts.
    void Play(const std::string& name, ComixRole role);
    static constexpr uint32_t kFreeingWaitMs = 1000;
    // Empties the player, then reads the cutscene of that name from cfg/comix.xml; false when there is none.
    // Pictures decoded ahead for it (LoadAhead) are waited for, then taken over: they go with the cutscene.
    bool Load(const std::string& name);
    // Load in steps: StartLoad empties the player and makes the atlas pack (false when there is no such
    // cutscene); each LoadStep makes the next objects, up to and with one text (each text is drawn as it is made),
    // false when none was left; FinishLoad makes the groups and episodes and starts the first.
    bool StartLoad(const std::string& name);
    bool LoadStep();
    void FinishLoad();
    // Reads the description of the cutscene of that name (and the music it plays) on a thread of its own, so that
    // playing it reads no file on the main thread; held until it is loaded or ForgetAhead. Main thread.
    void ReadAhead(const std::string& name);
    // Starts decoding the pictures of the cutscene of that name on a worker, so that playing it later decodes
    // nothing on the main thread; they are held until it is loaded or ForgetAhead. Any thread. Another
    // cutscene's pictures held ahead go first.
    void LoadAhead(const std::string& name);
    // Lets go of the description and the pictures decoded ahead that no cutscene took. Main thread.
    void ForgetAhead();
    // The description of the cutscene of that name has been read and is held. Any thread.
    bool HoldsDescription(const std::string& name) const;
    // A "comix" element: its atlas pack, options and objects, then its groups and episodes.
    void Parse(XmlNode element);
    void ParseGroupsAndEpisodes(XmlNode element);
    // The current episode's actors are stopped and the next episode (if any) starts now.
    void NextEpisode();
    // The current episode's actors jump to their end state, and the next episode starts.
    void SkipEpisode();
    // Ends the cutscene: every object stops, the player empties and its role's end follows.
    void Finish();
    // Deletes every object, group, episode and the atlas pack.
    void Clear();

    // The dialog's description, then the whole screen whatever the description says of its size.
    void LoadXml(XmlNode element) override;
    void Update() override;
    // Hidden, its update is the dialog's alone.
    bool UpdateIsIdle() const override;
    void Draw(Plix::Graphics& g) override;
    void OnMouseButtonDown(int mx, int my, int button, int clickCount) override;
    void OnButtonRelease(intptr_t id) override;
    // The music fades out and the board pauses.
    void OnShow() override;
    // The board resumes; after a start cutscene the level's play begins.
    void OnHide() override;

    // What objects and actors ask of the cutscene being loaded.
    AtlasPack* GetAtlas() const { return mAtlas.get(); }
    CafeServices& Services() const { return mServices; }
    int GetDefaultTopOffset() const { return mDefaultTopOffset; }
    int GetDefaultLineSpace() const { return mDefaultLineSpace; }
    KCComixObject* FindObject(const std::string& name) const;
    const std::vector<KCComixObject*>* FindGroup(const std::string& name) const;
    // Books the pixels of a text's image against kMaxTextPixels; false when they do not fit.
    bool TakeTextPixels(long long pixels);

    const std::string& GetComixName() const { return mComixName; }
    ComixRole GetRole() const { return mRole; }
    bool IsLoaded() const { return mLoaded; }
    float GetTime() const { return mTime; }
    int GetCurrentEpisode() const { return mCurrent; }
    int GetEpisodeCount() const { return static_cast<int>(mEpisodes.size()); }
    const ComixEpisode& GetEpisode(int index) const { return *mEpisodes[static_cast<std::size_t>(index)]; }
    const std::vector<std::unique_ptr<KCComixObject>>& GetObjects() const { return mObjects; }
    bool IsClearBackground() const { return mClearBackground; }

private:
    // The description of the cutscene of that name: the one read ahead (waited for while it is being read), or
    // read now. Any thread.
    std::shared_ptr<const ComixDescription> Describe(const std::string& name);
    // Playing the cutscene now would find pictures of it not decoded yet (none come in a run without pictures).
    bool PicturesToCome(const std::string& name);
    // Its pictures have been queued to be decoded ahead; still queued or being decoded.
    bool AskedAhead(const std::string& name);
    bool IsDecodingAhead(const std::string& name);
    // The pictures let go as the waiting began have been freed, or waited for long enough.
    bool FreeingDone() const;
    // The engine's clock (0 without an engine).
    uint32_t NowMs() const;
    // Play's waiting, a step an update: the pictures queued, decoded, the cutscene loaded a share at a time.
    void StepWaiting();
    // Play's load and show at once.
    void Begin(const std::string& name, ComixRole role);
    // The loaded cutscene shows in that role; Skip: there is none to show, and the role's end follows.
    void Started(ComixRole role);
    void Skip(const std::string& name, ComixRole role);
    void ParseHead(XmlNode element, const std::string& atlasName, XmlNode atlasRoot);
    // Makes the object of the element; false once the cutscene has kMaxObjects (the rest are left out).
    bool ParseObject(XmlNode node);
    void StartEpisode(ComixEpisode& episode);
    void PauseBoard();
    void ResumeBoard();
    // What follows the end of a cutscene of that role once the player is out of the way.
    void EndRole(ComixRole role);
    // The button's label: "skip the story" while episodes remain, "go on" once they are all told.
    void LabelButton();

    // The player's own services when it plays alone; declared before the objects, which hold what they made.
    std::unique_ptr<CafeServices> mOwnServices;
    CafeServices& mServices;
    std::string mComixName;
    // The cutscene shown and waiting for its pictures decoded ahead and its load (Play), in mRole; empty when none
    // is. The updates and the time since the waiting began.
    std::string mWaitingName;
    int mWaitUpdates = 0;
    uint32_t mWaitSinceMs = 0;
    uint32_t mQueuedAfterMs = 0;
    // A load in steps: its description, the object elements and the next to make.
    std::shared_ptr<const ComixDescription> mLoading;
    std::vector<XmlNode> mObjectNodes;
    std::size_t mNextObject = 0;
    ComixRole mRole = ComixRole::None;
    bool mLoaded = false;
    float mTime = 0.0f;
    int mCurrent = 0;
    std::vector<std::unique_ptr<KCComixObject>> mObjects;
    std::map<std::string, KCComixObject*> mObjectsByName;
    std::map<std::string, std::unique_ptr<std::vector<KCComixObject*>>> mGroups;
    std::vector<std::unique_ptr<ComixEpisode>> mEpisodes;
    bool mClearBackground = false;
    int mDefaultTopOffset = 0;
    int mDefaultLineSpace = 0;
    std::unique_ptr<AtlasPack> mAtlas;
    long long mTextPixels = 0;
    CafeWorld* mCafe;
    bool mPausedBoard = false;
    // The button shows the label for a story told (else the one for skipping it); the dialog's own is the latter.
    bool mToldLabel = false;
    // The pictures of the cutscene named in mAheadName, decoded ahead of its play, and the description read ahead
    // (mReadingName: being read by mReader meanwhile).
    std::unique_ptr<PicturePreloader> mAhead;
    std::string mAheadName;
    std::shared_ptr<const ComixDescription> mDescription;
    std::string mReadingName;
    mutable std::mutex mAheadMutex;
    std::condition_variable mDescribed;
    plat::Thread mReader;
};
