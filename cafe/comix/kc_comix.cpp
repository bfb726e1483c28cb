#include "cafe/comix/kc_comix.h"

#include <algorithm>
#include <set>
#include <typeinfo>
#include <utility>

#include "board/world/engine_board_services.h"
#include "board/world/silent_board_services.h"
#include "cafe/comix/comix_image_ref.h"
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
#include "framework/draw/graphics.h"

namespace {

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

// The cutscene of that name in the open cutscenes' file; empty when the file or the cutscene is missing.
XmlNode SelectComix(const std::unique_ptr<XmlDocument>& document, const std::string& name)
{
    return document ? XmlSelectNode(document->Node(), "comixes/comix[@name=$name]", {{"name", name}}) : XmlNode();
}

}  // namespace

namespace {

// The services a player of cutscenes alone sounds and decodes through.
std::unique_ptr<CafeServices> ServicesAlone(KCEngine* engine)
{
    if (engine)
        return std::make_unique<EngineBoardServices>(*engine);
    return std::make_unique<SilentBoardServices>();
}

}  // namespace

KCComix::KCComix(KCCandyWidget* parent, KCEngine* engine, CafeWorld* cafe)
    : KCDialog(parent, engine),
      mOwnServices(cafe ? nullptr : ServicesAlone(engine)),
      mServices(cafe ? cafe->Services() : *mOwnServices),
      mCafe(cafe)
{
    Resize(0, 0, KCEngine::kWidth, KCEngine::kHeight);
}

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

bool KCComix::Load(const std::string& name)
{
    // Whatever played before goes first: its objects would otherwise stay and collide by name with the new ones.
    Clear();
    mComixName = name;
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(kFile);
    XmlNode element = SelectComix(document, name);
    {
        // Pictures still being decoded ahead would be found without their image: they are waited for.
        std::lock_guard<std::mutex> lock(mAheadMutex);
        if (mAhead && mAheadName == name)
            mAhead->WaitFor(mAheadPictures);
    }
    if (element)
        Parse(element);
    // The cutscene's objects hold what it shows from here on.
    ForgetAhead();
    LabelButton();
    return static_cast<bool>(element);
}

void KCComix::LoadAhead(const std::string& name)
{
    // A run without pictures (the café's headless tools) has nothing to decode.
    if (!Services().MakesPictures())
        return;
    std::vector<std::string> pictures = PicturesOf(name);
    std::lock_guard<std::mutex> lock(mAheadMutex);
    if (mAhead && mAheadName == name)
        return;
    if (mAhead)
        mAhead->Clear();
    else
        mAhead = Services().MakePicturePreloader(1);
    mAheadName = name;
    mAheadPictures = std::move(pictures);
    mAhead->LoadAhead(mAheadPictures);
}

void KCComix::ForgetAhead()
{
    std::lock_guard<std::mutex> lock(mAheadMutex);
    if (mAhead)
        mAhead->Clear();
    mAheadName.clear();
    mAheadPictures.clear();
}

std::vector<std::string> KCComix::PicturesOf(const std::string& name)
{
    std::vector<std::string> pictures;
    std::unique_ptr<XmlDocument> document = XmlOpenDocument(kFile);
    XmlNode element = SelectComix(document, name);
    if (!element)
        return pictures;
    std::set<std::string> inPack;
    std::string atlas;
    if (XmlReadString(element, "atlaspack", atlas) && !atlas.empty()) {
        if (std::unique_ptr<XmlDocument> description = AtlasPack::OpenDescription(atlas)) {
            XmlNode root = XmlSelectNode(description->Node(), "atlas_content");
            pictures = AtlasPack::PageFiles(root, atlas);
            for (XmlNode entry : XmlSelectNodes(root, "image")) {
                std::string entryName;
                XmlReadString(entry, "name", entryName);
                inPack.insert(entryName);
            }
        }
    }
    for (XmlNode node : XmlSelectNodes(element, "objects/object[@type='pic']")) {
        for (const char* attribute : {"file", "mask"}) {
            std::string file;
            XmlReadString(node, attribute, file);
            file = ComixImageRef::NormaliseName(file);
            if (!file.empty() && inPack.count(file) == 0 &&
                std::find(pictures.begin(), pictures.end(), file) == pictures.end())
                pictures.push_back(file);
        }
    }
    return pictures;
}

void KCComix::Parse(XmlNode element)
{
    Clear();
    mLoaded = true;
    std::string atlas;
    if (XmlReadString(element, "atlaspack", atlas) && !atlas.empty()) {
        mAtlas = std::make_unique<AtlasPack>();
        mAtlas->Load(atlas, Services());
    }
    int clear = 0;
    XmlReadInt(element, "zclearBack", clear);
    mClearBackground = clear != 0;
    XmlReadInt(element, "default_top_offset", mDefaultTopOffset);
    XmlReadInt(element, "default_line_space", mDefaultLineSpace);
    ParseObjects(element);
    ParseGroupsAndEpisodes(element);
}

void KCComix::ParseObjects(XmlNode element)
{
    for (XmlNode node : XmlSelectNodes(element, "objects/object")) {
        std::string type;
        if (!XmlReadString(node, "type", type)) {
            LogMessage("WARNING: Object type not defined.");
            continue;
        }
        std::unique_ptr<KCComixObject> object = MakeObject(type);
        if (!object) {
            LogMessage("WARNING: Unknown object type '%s'.", type.c_str());
            continue;
        }
        std::string name;
        XmlReadString(node, "name", name);
        if (mObjectsByName.count(name) != 0) {
            LogMessage("WARNING: more then one object with name '%s'", name.c_str());
            continue;
        }
        if (static_cast<int>(mObjects.size()) >= kMaxObjects) {
            LogMessage("WARNING: cutscene '%s' has more than %d objects; the rest are left out", mComixName.c_str(),
                       kMaxObjects);
            break;
        }
        object->SetName(name);
        object->Load(*this, node);
        mObjectsByName.emplace(name, object.get());
        mObjects.push_back(std::move(object));
    }
}

void KCComix::ParseGroupsAndEpisodes(XmlNode element)
{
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
    if (pixels < 0 || pixels > kMaxTextPixels - mTextPixels)
        return false;
    mTextPixels += pixels;
    return true;
}

// --- playing ---

void KCComix::Play(const std::string& name, ComixRole role)
{
    // Pictures still being decoded ahead are waited for on the screen, not on the main thread: the player shows
    // (the board paused, its scene no longer drawn) and starts the cutscene in the update that finds them done.
    if (IsDecodingAhead(name)) {
        mWaitingName = name;
        mRole = role;
        Show();
        return;
    }
    Begin(name, role);
}

bool KCComix::IsDecodingAhead(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mAheadMutex);
    return mAhead && mAheadName == name && !mAhead->IsIdle();
}

void KCComix::Begin(const std::string& name, ComixRole role)
{
    mWaitingName.clear();
    const DebugSettings* debug = DebugSettings::Get();
    const bool skipped = debug && DebugSettings::IsDebugEnabled() && debug->NoComix;
    if (skipped || !Load(name)) {
        if (!skipped)
            LogMessage("WARNING: cutscene '%s' not found in %s; the level goes on without it", name.c_str(), kFile);
        if (mCafe)
            mCafe->Trace("comix skip %s %s", name.c_str(), RoleName(role));
        // The player may still show an earlier cutscene: it goes first, with the pause it holds.
        mRole = ComixRole::None;
        SetVisible(false);
        ResumeBoard();
        EndRole(role);
        return;
    }
    mRole = role;
    if (mCafe)
        mCafe->Trace("comix %s %s", name.c_str(), RoleName(role));
    Show();
}

void KCComix::StartEpisode(ComixEpisode& episode)
{
    episode.start = mTime;
    for (const auto& actor : episode.actors)
        actor->Apply(0.0f);
}

void KCComix::Update()
{
    KCDialog::Update();
    if (!visible || Services().IsQuestionOpen())
        return;
    if (!mWaitingName.empty()) {
        if (!IsDecodingAhead(mWaitingName))
            Begin(std::exchange(mWaitingName, {}), mRole);
        return;
    }
    if (Services().IsActive()) {
        const int stepMs = Services().StepMs();
        mTime += static_cast<float>(stepMs) / 1000.0f;
    }
    if (mCurrent >= GetEpisodeCount())
        return;
    for (int i = 0; i <= mCurrent; ++i) {
        ComixEpisode& episode = *mEpisodes[static_cast<std::size_t>(i)];
        for (const auto& actor : episode.actors)
            actor->Apply(mTime - episode.start);
    }
    const ComixEpisode& current = *mEpisodes[static_cast<std::size_t>(mCurrent)];
    if (mTime > current.start + current.finishDelay + current.duration)
        NextEpisode();
}

bool KCComix::UpdateIsIdle() const
{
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
    for (const auto& actor : episode.actors)
        actor->Skip(mTime - episode.start);
    NextEpisode();
}

void KCComix::Finish()
{
    for (const auto& [name, object] : mObjectsByName)
        object->Stop();
    if (mCafe)
        mCafe->Trace("comix end %s", mComixName.c_str());
    mWaitingName.clear();
    Clear();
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
    if (mClearBackground || !mWaitingName.empty()) {
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, KCEngine::kWidth, KCEngine::kHeight);
    }
    for (const auto& object : mObjects)
        object->Draw(g);
}

void KCComix::OnMouseButtonDown(int mx, int my, int button, int clickCount)
{
    SkipEpisode();
    KCDialog::OnMouseButtonDown(mx, my, button, clickCount);
}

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
    mPausedBoard = false;
    if (mCafe)
        mCafe->Rules().Resume();
}
