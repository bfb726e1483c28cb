#pragma once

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

class CafeWorld;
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
    // cutscene of that name) is not shown: its end follows at once, so the level goes on. While its pictures are
    // still being decoded ahead, the player shows a black screen and loads it in the update that finds them done.
    void Play(const std::string& name, ComixRole role);
    // Empties the player, then reads the cutscene of that name from cfg/comix.xml; false when there is none.
    // Pictures decoded ahead for it (LoadAhead) are waited for, then taken over: they go with the cutscene.
    bool Load(const std::string& name);
    // Starts decoding the pictures of the cutscene of that name on a worker, so that playing it later decodes
    // nothing on the main thread; they are held until it is loaded or ForgetAhead. Any thread. Another
    // cutscene's pictures held ahead go first.
    void LoadAhead(const std::string& name);
    // Lets go of the pictures decoded ahead that no cutscene took. Main thread.
    void ForgetAhead();
    // The files of the cutscene of that name that are decoded as it loads: its atlas pack's pages, then the
    // pictures and masks of its own files (those the pack does not hold). Empty when there is no such cutscene.
    static std::vector<std::string> PicturesOf(const std::string& name);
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
    // Pictures of the cutscene of that name are still queued or being decoded ahead.
    bool IsDecodingAhead(const std::string& name);
    // Play's load and show, once nothing of the cutscene is being decoded ahead.
    void Begin(const std::string& name, ComixRole role);
    void ParseObjects(XmlNode element);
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
    // The cutscene shown and waiting for its pictures decoded ahead (Play), in mRole; empty when none is.
    std::string mWaitingName;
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
    // The pictures of the cutscene named in mAheadName, decoded ahead of its play.
    std::unique_ptr<PicturePreloader> mAhead;
    std::string mAheadName;
    std::vector<std::string> mAheadPictures;
    std::mutex mAheadMutex;
};
