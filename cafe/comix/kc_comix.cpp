/*
 * Plays a cutscene as a full-screen dialog. A named description is read, possibly ahead on a
 * reader thread; its pictures may be decoded ahead by a preloader; its objects, groups and
 * episodes are built from its XML. Play either loads and shows at once, or shows black and lets
 * StepWaiting advance one stage per Update until the cutscene starts. Once loaded, Update moves
 * mTime on and reapplies actors, passing to the next episode when the current one runs out.
 * mAheadMutex guards mAhead, mAheadName, mDescription and mReadingName, which are shared with the
 * reader thread, and mDescribed wakes Describe when a read lands.
 */
#include "cafe/comix/kc_comix.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "board/world/engine_board_services.h"
#include "board/world/silent_board_services.h"
#include "cafe/comix/comix_description.h"
#include "cafe/comix/comix_values.h"
#include "cafe/comix/kc_comix_object_pic.h"
#include "cafe/comix/kc_comix_object_sound.h"
#include "cafe/comix/kc_comix_object_text.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_texts.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/dev_settings.h"
#include "engine/app/engine_log.h"
#include "engine/app/kc_engine.h"
#include "engine/textures/picture_preloader.h"
#include "engine/ui/kc_button.h"
#include "engine/xml/xml_access.h"
#include "engine/xml/xml_document.h"
#include "framework/draw/graphics.h"
#include "platform/system/clock.h"

namespace {

// The word written to the café's trace; None, or any value outside the enum, gives "none".
const char* RoleName(ComixRole role)
{
    switch (role) {
    case ComixRole::Start:
        return "start";
    case ComixRole::Finish:
        return "finish";
    case ComixRole::None:
        break;
    }
    return "none";
}

// "sound" and "music" make the same class, told apart by the flag. An unknown type gives null,
// which ParseObject logs and passes over.
std::unique_ptr<KCComixObject> MakeObject(const std::string& type)
{
    if (type == "pic")
        return std::make_unique<KCComixObjectPic>();
    if (type == "text")
        return std::make_unique<KCComixObjectText>();
    if (type == "sound")
        return std::make_unique<KCComixObjectSound>(true);
    if (type == "music")
        return std::make_unique<KCComixObjectSound>(false);
    return nullptr;
}

// The developer's settings leave every cutscene out.
bool SkippedForDebugging()
{
    const DebugSettings* debug = DebugSettings::Get();
    return debug && DebugSettings::IsDebugEnabled() && debug->NoComix;
}

// The services a player of cutscenes alone sounds and decodes through.
std::unique_ptr<CafeServices> ServicesAlone(KCEngine* engine)
{
    // A lone player always gets services: engine-backed ones with an engine, silent ones without.
    if (engine)
        return std::make_unique<EngineBoardServices>(*engine);
    return std::make_unique<SilentBoardServices>();
}

}  // namespace

// mServices binds either to the café's services or to *mOwnServices, which works only because
// mOwnServices is declared, and so built, before it.
KCComix::KCComix(KCCandyWidget* parent, KCEngine* engine, CafeWorld* cafe)
    : KCDialog(parent, engine),
      mOwnServices(cafe ? nullptr : ServicesAlone(engine)),
      mServices(cafe ? cafe->Services() : *mOwnServices),
      mCafe(cafe)
{
    Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight);
}

// ForgetAhead joins the reader thread, whose lambda uses this, so that thread is done before any
// member it writes is destroyed.
KCComix::~KCComix()
{
    Clear();
    ForgetAhead();
}

// --- loading ---

void KCComix::LoadXml(XmlNode element)
{
    KCDialog::LoadXml(element);
    Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight);
}

// FinishLoad runs even when nothing was found: it still lets go of the ahead state and relabels
// the button, while mLoaded stays false because mLoading was never set.
bool KCComix::Load(const std::string& name)
{
    const bool found = StartLoad(name);
    if (found)
        while (LoadStep()) {
        }
    FinishLoad();
    return found;
}

bool KCComix::StartLoad(const std::string& name)
{
    // Whatever played before goes first: its objects would otherwise stay and collide by name with the new ones.
    Clear();
    mComixName = name;
    // This may block until the reader thread finishes reading this same name.
    std::shared_ptr<const ComixDescription> description = Describe(name);
    {
        // Pictures still being decoded ahead would be found without their image: they are waited for.
        std::lock_guard<std::mutex> lock(mAheadMutex);
        // The wait happens under mAheadMutex, so LoadAhead on another thread cannot clear or
        // replace mAhead in the middle of it.
        if (mAhead && mAheadName == name)
            mAhead->WaitFor(description->Pictures());
    }
    if (!description->Found())
        return false;
    ParseHead(description->Element(), description->AtlasName(), description->AtlasRoot());
    // Only the object elements are gathered here; LoadStep makes the objects later, and mLoading
    // keeps the description held meanwhile.
    mObjectNodes = XmlSelectNodes(description->Element(), "objects/object");
    mLoading = std::move(description);
    return true;
}

bool KCComix::LoadStep()
{
    // False only when no element was left at the call. A call that makes the last objects still
    // returns true. Example with pic, text, pic: the first call makes pic and text and returns
    // true; the second makes pic and returns true; the third returns false.
    if (mNextObject >= mObjectNodes.size())
        return false;
    while (mNextObject < mObjectNodes.size()) {
        const XmlNode node = mObjectNodes[mNextObject++];
        std::string type;
        XmlReadString(node, "type", type);
        // ParseObject fails only at kMaxObjects, and jumping the index to the end drops every
        // remaining element.
        if (!ParseObject(node))
            mNextObject = mObjectNodes.size();
        else if (type == "text")
            break;
    }
    return true;
}

void KCComix::FinishLoad()
{
    // mLoading is set only by a StartLoad that found its cutscene, so a failed load builds no
    // episodes.
    if (mLoading) {
        ParseGroupsAndEpisodes(mLoading->Element());
        mLoaded = true;
    }
    mLoading.reset();
    mObjectNodes.clear();
    mNextObject = 0;
    // The cutscene's objects hold what it shows from here on.
    ForgetAhead();
    LabelButton();
}

// A previous reader is joined before a new one is launched. mReadingName is set under the lock
// before the thread starts, so a Describe of this name called right after waits for it instead of
// reading twice.
void KCComix::ReadAhead(const std::string& name)
{
    // A run without pictures (the café's headless tools) loads at once anyway.
    if (!Services().MakesPictures())
        return;
    if (mReader.joinable())
        mReader.join();
    {
        std::lock_guard<std::mutex> lock(mAheadMutex);
        if (mDescription && mDescription->Name() == name)
            return;
        mReadingName = name;
    }
    // The lambda captures this; ForgetAhead and the destructor join the thread before this goes
    // away.
    mReader = plat::Thread("cutscene reader", [this, name] {
        auto description = std::make_shared<const ComixDescription>(name);
        // The music its first episode starts: read there, its file would hold that update up.
        for (const std::string& stream : description->Music())
            Services().ReadMusicAhead(stream);
        std::lock_guard<std::mutex> lock(mAheadMutex);
        mDescription = std::move(description);
        mReadingName.clear();
        mDescribed.notify_all();
    });
}

std::shared_ptr<const ComixDescription> KCComix::Describe(const std::string& name)
{
    {
        std::unique_lock<std::mutex> lock(mAheadMutex);
        // The wait lasts only while the reader is on this very name. If it is reading another
        // name, this call reads its own at once.
        mDescribed.wait(lock, [&] { return mReadingName.empty() || mReadingName != name; });
        if (mDescription && mDescription->Name() == name)
            return mDescription;
    }
    // The file is read outside the lock, so other threads are not held up. The result then
    // replaces mDescription, even when that held a description of another name.
    auto description = std::make_shared<const ComixDescription>(name);
    std::lock_guard<std::mutex> lock(mAheadMutex);
    mDescription = description;
    return description;
}

bool KCComix::HoldsDescription(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mAheadMutex);
    return mDescription && mDescription->Name() == name;
}

// If the same name is already queued, nothing changes. Otherwise an existing preloader is cleared
// and reused, and only the first call creates one.
void KCComix::LoadAhead(const std::string& name)
{
    // A run without pictures (the café's headless tools) has nothing to decode.
    if (!Services().MakesPictures())
        return;
    const std::shared_ptr<const ComixDescription> description = Describe(name);
    std::lock_guard<std::mutex> lock(mAheadMutex);
    if (mAhead && mAheadName == name)
        return;
    if (mAhead)
        mAhead->Clear();
    else
        mAhead = Services().MakePicturePreloader(1);
    mAheadName = name;
    mAhead->LoadAhead(description->Pictures());
}

void KCComix::ForgetAhead()
{
    // Joining first keeps the reader from storing a description after the reset below.
    if (mReader.joinable())
        mReader.join();
    std::lock_guard<std::mutex> lock(mAheadMutex);
    if (mAhead)
        mAhead->Clear();
    mAheadName.clear();
    mDescription.reset();
}

// The synchronous path: the atlas description is opened here, with no reading or decoding ahead.
// atlasRoot is used only inside ParseHead, while atlas still holds it.
void KCComix::Parse(XmlNode element)
{
    Clear();
    std::string atlasName;
    std::unique_ptr<XmlDocument> atlas;
    XmlNode atlasRoot;
    if (XmlReadString(element, "atlaspack", atlasName) && !atlasName.empty()) {
        atlas = AtlasPack::OpenDescription(atlasName);
        if (atlas)
            atlasRoot = XmlSelectNode(atlas->Node(), "atlas_content");
    }
    ParseHead(element, atlasName, atlasRoot);
    for (XmlNode node : XmlSelectNodes(element, "objects/object"))
        if (!ParseObject(node))
            break;
    ParseGroupsAndEpisodes(element);
    mLoaded = true;
}

void KCComix::ParseHead(XmlNode element, const std::string& atlasName, XmlNode atlasRoot)
{
    if (!atlasName.empty()) {
        mAtlas = std::make_unique<AtlasPack>();
        mAtlas->Parse(atlasRoot, atlasName, Services());
    }
    // Any nonzero zclearBack turns the black fill on. Absent attributes below keep the zeros Clear
    // set.
    int clear = 0;
    XmlReadInt(element, "zclearBack", clear);
    mClearBackground = clear != 0;
    XmlReadInt(element, "default_top_offset", mDefaultTopOffset);
    XmlReadInt(element, "default_line_space", mDefaultLineSpace);
}

// Bad objects (missing type, unknown type, duplicate name) return true, so loading goes on. For
// example, since name defaults to empty, a second unnamed object collides with the first and is
// skipped.
bool KCComix::ParseObject(XmlNode node)
{
    std::string type;
    if (!XmlReadString(node, "type", type)) {
        LogMessage("WARNING: Object type not defined.");
        return true;
    }
    std::unique_ptr<KCComixObject> object = MakeObject(type);
    if (!object) {
        LogMessage("WARNING: Unknown object type '%s'.", type.c_str());
        return true;
    }
    std::string name;
    XmlReadString(node, "name", name);
    if (mObjectsByName.count(name) != 0) {
        LogMessage("WARNING: more then one object with name '%s'", name.c_str());
        return true;
    }
    // The limit is checked after the other rejections, so exactly kMaxObjects objects can be made.
    if (static_cast<int>(mObjects.size()) >= kMaxObjects) {
        LogMessage("WARNING: cutscene '%s' has more than %d objects; the rest are left out", mComixName.c_str(),
                   kMaxObjects);
        return false;
    }
    object->SetName(name);
    // The object is registered only after its Load, so during its own load FindObject cannot find
    // it.
    object->Load(*this, node);
    mObjectsByName.emplace(name, object.get());
    mObjects.push_back(std::move(object));
    return true;
}

void KCComix::ParseGroupsAndEpisodes(XmlNode element)
{
    // Members not found are logged and left out, and the group still forms. A later group with a
    // duplicate name is built and then dropped.
    for (XmlNode node : XmlSelectNodes(element, "objectGroups/group")) {
        std::string groupName;
        XmlReadString(node, "name", groupName);
        auto group = std::make_unique<std::vector<KCComixObject*>>();
        for (XmlNode member : XmlSelectNodes(node, "object")) {
            std::string objectName;
            XmlReadString(member, "name", objectName);
            if (KCComixObject* object = FindObject(objectName))
                group->push_back(object);
            else
                LogMessage("WARNING: Object with name '%s' not found. (group '%s')", objectName.c_str(),
                           groupName.c_str());
        }
        if (mGroups.count(groupName) != 0) {
            LogMessage("WARNING: More then one object groups with name '%s'", groupName.c_str());
            continue;
        }
        mGroups.emplace(groupName, std::move(group));
    }
    for (XmlNode node : XmlSelectNodes(element, "episodes/episode")) {
        auto episode = std::make_unique<ComixEpisode>();
        ReadComixValue(node, "finish_delay", episode->finishDelay);
        for (XmlNode actorNode : XmlSelectNodes(node, "actor")) {
            // A null actor is skipped. An episode with no actors keeps duration 0 and lasts only
            // its finishDelay.
            std::unique_ptr<KCComixActor> actor = CreateComixActor(*this, actorNode);
            if (!actor)
                continue;
            episode->duration = std::max(episode->duration, actor->GetEndTime());
            episode->actors.push_back(std::move(actor));
        }
        mEpisodes.push_back(std::move(episode));
    }
    mTime = 0.0f;
    mCurrent = 0;
    if (!mEpisodes.empty())
        StartEpisode(*mEpisodes.front());
}

// Groups hold raw pointers into mObjects, so they and the name map are emptied before it. mRole,
// mWaitingName and mPausedBoard are left as they are.
void KCComix::Clear()
{
    mEpisodes.clear();
    mGroups.clear();
    mObjectsByName.clear();
    mObjects.clear();
    mAtlas.reset();
    mLoaded = false;
    mClearBackground = false;
    mDefaultTopOffset = 0;
    mDefaultLineSpace = 0;
    mTextPixels = 0;
    mTime = 0.0f;
    mCurrent = 0;
    mLoading.reset();
    mObjectNodes.clear();
    mNextObject = 0;
}

KCComixObject* KCComix::FindObject(const std::string& name) const
{
    const auto it = mObjectsByName.find(name);
    return it == mObjectsByName.end() ? nullptr : it->second;
}

const std::vector<KCComixObject*>* KCComix::FindGroup(const std::string& name) const
{
    const auto it = mGroups.find(name);
    return it == mGroups.end() ? nullptr : it->second.get();
}

bool KCComix::TakeTextPixels(long long pixels)
{
    // The test subtracts instead of adding, so it cannot overflow. With the limit 16<<20 =
    // 16,777,216 and 16,000,000 already booked, a request of 1,000,000 exceeds the 777,216 left
    // and is refused with nothing booked.
    if (pixels < 0 || pixels > kMaxTextPixels - mTextPixels)
        return false;
    mTextPixels += pixels;
    return true;
}

// --- playing ---

void KCComix::Play(const std::string& name, ComixRole role)
{
    // Under a debug skip, or with no pictures left to decode, the load runs at once on this
    // thread.
    if (SkippedForDebugging() || !PicturesToCome(name)) {
        Begin(name, role);
        return;
    }
    // Waited for on the screen: the player shows (the board paused, its scene no longer drawn) and StepWaiting
    // goes on in its updates.
    mWaitingName = name;
    mRole = role;
    mWaitUpdates = 0;
    // This start time drives both FreeingDone's timeout and the log line at the start.
    mWaitSinceMs = NowMs();
    mQueuedAfterMs = 0;
    Show();
}

bool KCComix::PicturesToCome(const std::string& name)
{
    if (!Services().MakesPictures())
        return false;
    const std::shared_ptr<const ComixDescription> description = Describe(name);
    std::lock_guard<std::mutex> lock(mAheadMutex);
    // Once the preloader is on this name, pictures are still to come only while it is busy; before
    // that, any picture at all counts.
    if (mAhead && mAheadName == name)
        return !mAhead->IsIdle();
    return !description->Pictures().empty();
}

bool KCComix::AskedAhead(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mAheadMutex);
    return mAhead && mAheadName == name;
}

bool KCComix::IsDecodingAhead(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mAheadMutex);
    return mAhead && mAheadName == name && !mAhead->IsIdle();
}

bool KCComix::FreeingDone() const
{
    // What went as the cutscene was asked for (a finish cutscene's: the day's pictures) is freed on the engine's
    // disposing thread at the end of the update it went in, after this player's update: the decode starts only
    // once that thread is done, so that the two are not held together.
    if (mWaitUpdates < 2)
        return false;
    // The subtraction is unsigned, so a wrap of the millisecond clock still gives the elapsed
    // time.
    return !mEngine || mEngine->GetDisposer().IsIdle() || NowMs() - mWaitSinceMs >= kFreeingWaitMs;
}

uint32_t KCComix::NowMs() const
{
    return mEngine ? mEngine->GetClock().nowMs() : 0;
}

// Each update does at most one stage. Update 1 only counts. From update 2, once freeing is done,
// the decode is queued. Later updates return while it decodes, then StartLoad runs. Each following
// update makes objects up to one text, and once LoadStep returns false the load finishes and the
// cutscene starts.
void KCComix::StepWaiting()
{
    ++mWaitUpdates;
    if (mLoading) {
        if (LoadStep())
            return;
        FinishLoad();
        DebugPrint("cutscene %s: started %u ms after its play, its decode queued after %u ms, %d updates\n",
                   mWaitingName.c_str(), unsigned(NowMs() - mWaitSinceMs), unsigned(mQueuedAfterMs), mWaitUpdates);
        mWaitingName.clear();
        Started(mRole);
        return;
    }
    if (!AskedAhead(mWaitingName)) {
        if (FreeingDone()) {
            mQueuedAfterMs = NowMs() - mWaitSinceMs;
            LoadAhead(mWaitingName);
        }
        return;
    }
    if (IsDecodingAhead(mWaitingName))
        return;
    // The atlas pack this update, the objects in the next ones.
    if (!StartLoad(mWaitingName)) {
        FinishLoad();
        // exchange empties mWaitingName before Skip, so later updates stop stepping.
        Skip(std::exchange(mWaitingName, {}), mRole);
    }
}

void KCComix::Begin(const std::string& name, ComixRole role)
{
    mWaitingName.clear();
    const bool skipped = SkippedForDebugging();
    // A debug skip logs nothing, while a missing cutscene is warned about; both end through Skip.
    if (skipped || !Load(name)) {
        if (!skipped)
            LogMessage("WARNING: cutscene '%s' not found in %s; the level goes on without it", name.c_str(), kFile);
        Skip(name, role);
        return;
    }
    Started(role);
}

void KCComix::Started(ComixRole role)
{
    mRole = role;
    if (mCafe)
        mCafe->Trace("comix %s %s", mComixName.c_str(), RoleName(role));
    Show();
}

void KCComix::Skip(const std::string& name, ComixRole role)
{
    if (mCafe)
        mCafe->Trace("comix skip %s %s", name.c_str(), RoleName(role));
    // The player may still show an earlier cutscene: it goes first, with the pause it holds.
    mRole = ComixRole::None;
    // SetVisible, not Hide, so OnHide does not run the earlier role's end; only this role's end
    // follows.
    SetVisible(false);
    ResumeBoard();
    EndRole(role);
}

void KCComix::StartEpisode(ComixEpisode& episode)
{
    // Applying every actor at 0 puts the episode in its opening state from the first frame.
    episode.start = mTime;
    for (const auto& actor : episode.actors)
        actor->Apply(0.0f);
}

void KCComix::Update()
{
    KCDialog::Update();
    // A hidden player, or one behind an open question, freezes time and actors.
    if (!visible || Services().IsQuestionOpen())
        return;
    if (!mWaitingName.empty()) {
        StepWaiting();
        return;
    }
    // Time advances only while the services are active, by their step in seconds.
    if (Services().IsActive()) {
        const int stepMs = Services().StepMs();
        mTime += static_cast<float>(stepMs) / 1000.0f;
    }
    if (mCurrent >= GetEpisodeCount())
        return;
    // Actors of finished episodes are reapplied too, so each keeps showing its end state.
    for (int i = 0; i <= mCurrent; ++i) {
        ComixEpisode& episode = *mEpisodes[static_cast<std::size_t>(i)];
        for (const auto& actor : episode.actors)
            actor->Apply(mTime - episode.start);
    }
    const ComixEpisode& current = *mEpisodes[static_cast<std::size_t>(mCurrent)];
    // Example: start 2.0, finishDelay 0.5 and duration 3.0 move on once mTime exceeds 5.5.
    if (mTime > current.start + current.finishDelay + current.duration)
        NextEpisode();
}

bool KCComix::UpdateIsIdle() const
{
    // Only the exact class counts, so a subclass with updates of its own is never treated as idle.
    return IsOfExactly(typeid(KCComix)) && !visible && UpdateRests();
}

void KCComix::NextEpisode()
{
    if (mCurrent >= GetEpisodeCount())
        return;
    for (const auto& actor : mEpisodes[static_cast<std::size_t>(mCurrent)]->actors)
        actor->Stop();
    ++mCurrent;
    if (mCurrent < GetEpisodeCount())
        StartEpisode(*mEpisodes[static_cast<std::size_t>(mCurrent)]);
    else
        LabelButton();
}

void KCComix::SkipEpisode()
{
    if (mCurrent >= GetEpisodeCount())
        return;
    ComixEpisode& episode = *mEpisodes[static_cast<std::size_t>(mCurrent)];
    // Actors are skipped at their elapsed time in the episode, not at zero.
    for (const auto& actor : episode.actors)
        actor->Skip(mTime - episode.start);
    NextEpisode();
}

void KCComix::Finish()
{
    // Every object is in the name map, because each is registered once under a unique name.
    for (const auto& [name, object] : mObjectsByName)
        object->Stop();
    if (mCafe)
        mCafe->Trace("comix end %s", mComixName.c_str());
    mWaitingName.clear();
    Clear();
    // mRole is read after Clear, which leaves it untouched.
    const ComixRole role = mRole;
    if (role == ComixRole::Start) {
        // Hiding resumes the board and begins the level's play.
        Hide();
        return;
    }
    // A finish cutscene must not begin play of the level it followed: no OnHide.
    mRole = ComixRole::None;
    SetVisible(false);
    ResumeBoard();
    EndRole(role);
}

void KCComix::EndRole(ComixRole role)
{
    if (!mCafe)
        return;
    // A role of None has no end to run.
    if (role == ComixRole::Start)
        mCafe->View().BeginPlay();
    else if (role == ComixRole::Finish)
        mCafe->Rules().ContinueCareer(false);
}

// --- the dialog ---

void KCComix::Draw(Plix::Graphics& g)
{
    if (!visible)
        return;
    // While it waits, black: what of it has loaded yet shows once it starts.
    const bool waiting = !mWaitingName.empty();
    if (mClearBackground || waiting) {
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, KCEngine::kWidth, KCEngine::kHeight);
    }
    if (waiting)
        return;
    for (const auto& object : mObjects)
        object->Draw(g);
}

void KCComix::OnMouseButtonDown(int mx, int my, int button, int clickCount)
{
    SkipEpisode();
    KCDialog::OnMouseButtonDown(mx, my, button, clickCount);
}

// Any button release ends the cutscene; the id is ignored.
void KCComix::OnButtonRelease(intptr_t)
{
    Finish();
}

void KCComix::LabelButton()
{
    // While episodes remain, the button skips the rest of the story (a click on the picture turns one page); once
    // the story is told, it goes on.
    const bool told = mCurrent >= GetEpisodeCount();
    auto* button = dynamic_cast<KCButton*>(FindChild(names::ui::kSkip));
    // mToldLabel avoids setting the label on every call; its initial false matches the dialog's
    // own skip label.
    if (!button || told == mToldLabel)
        return;
    mToldLabel = told;
    button->SetLabel(LocalisedText(mEngine, told ? names::loc::kComixDone : names::loc::kComixSkip));
}

void KCComix::OnShow()
{
    Services().ChangeMusic("");
    PauseBoard();
}

void KCComix::OnHide()
{
    ResumeBoard();
    const ComixRole role = mRole;
    // mRole is reset before EndRole, so a second hide does not begin play twice. Only a Start ends
    // here; a Finish ends through Finish or Skip.
    mRole = ComixRole::None;
    if (role == ComixRole::Start)
        EndRole(role);
}

void KCComix::PauseBoard()
{
    // Shown again while showing, it keeps the one pause it has.
    if (mPausedBoard || !mCafe)
        return;
    mCafe->Rules().Pause();
    mPausedBoard = true;
}

void KCComix::ResumeBoard()
{
    if (!mPausedBoard)
        return;
    // The flag is dropped even without a café, so a later PauseBoard can pause again.
    mPausedBoard = false;
    if (mCafe)
        mCafe->Rules().Resume();
}
