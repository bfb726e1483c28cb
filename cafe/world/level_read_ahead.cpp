#include "cafe/world/level_read_ahead.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "board/world/board_world.h"
#include "cafe/upgrades/cafe_upgrades.h"
#include "cafe/upgrades/upgrade_entry.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/anm/anm_file.h"
#include "engine/app/content_names.h"
#include "engine/textures/picture_preloader.h"
#include "engine/xml/xml_access.h"

namespace {

constexpr std::size_t kMaxSkin = 127;
constexpr std::size_t kMaxName = 127;

// The parts a visitor is drawn with, standing at the bar or seated at a table. Guests face the room's top left:
// their records are named part + skin + that orientation + state.
constexpr const char* kStandingParts[] = {"client_stand_down", "client_stand_up", "client_stand_head"};
constexpr const char* kSittingParts[] = {"client_sitting_up", "client_sitting_down", "client_sitting_head"};
constexpr const char* kClientOrient = "tl";
// Guests who come this early in the day have their pictures decoded while the day loads, with the pictures of
// the scene's other parts; the later ones behind it, in the order they come.
constexpr float kDecodedWithTheLoad = 3.0f;

bool IsGuestPart(const std::string& part)
{
    const auto named = [&part](const char* const (&parts)[3]) {
        return std::find_if(std::begin(parts), std::end(parts), [&part](const char* p) { return part == p; }) !=
               std::end(parts);
    };
    return named(kStandingParts) || named(kSittingParts);
}

}  // namespace

LevelReadAhead::LevelReadAhead(CafeWorld& cafe) : mCafe(cafe) {}

LevelReadAhead::~LevelReadAhead() = default;

std::vector<std::string> LevelReadAhead::ClientPictureNames(
    const std::string& type, const std::array<std::string, ClientVisit::kMaxPersons>& persons,
    const PartAnimations& animations)
{
    std::vector<std::string> names;
    const auto add = [&](const char* const (&parts)[3], const std::string& skin) {
        for (const char* part : parts) {
            const AnmFile* file = animations(part);
            if (!file)
                continue;
            for (std::string& name : file->PicturesOf(part + skin + kClientOrient))
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(std::move(name));
        }
    };
    if (type == "client") {
        if (!persons[0].empty())
            add(kStandingParts, persons[0]);
    } else if (type == "family") {
        for (const std::string& skin : persons)
            if (!skin.empty())
                add(kSittingParts, skin);
    }
    return names;
}

// An application that makes no display images (the headless harness) has no pictures to decode ahead: no
// workers are started for them, and the lists of their names are not made.
bool LevelReadAhead::MakesPictures() const
{
    return mCafe.Services().MakesPictures();
}

void LevelReadAhead::OnLoadStarting(bool survival)
{
    // The interface's pictures of the level's start, taken here on the main thread, go to the level's workers at
    // once: they decode while the loader reads the level's files.
    mPictures.reset();
    if (MakesPictures()) {
        mPictures = mCafe.Services().MakePicturePreloader();
        mPictures->LoadAhead(mCafe.View().PicturesOfTheStart(survival));
    }
}

void LevelReadAhead::ReadMusic()
{
    // The music the day starts with is read here, while the workers decode the day's pictures, rather than as the
    // day starts (the view changes to it then; a day that opens with a cutscene lets it go) or in the frame of the
    // click that opens the day.
    mCafe.Services().ReadMusicAhead(NameOf(names::stream::kLevelN, mCafeNumber));
}

void LevelReadAhead::Begin(XmlNode sceneRoot, XmlNode level, bool survival, int cafe)
{
    mCafeNumber = cafe;
    mWithTheLoad.clear();
    mAhead.clear();
    // Made as the load screen showed (OnLoadStarting), or here for a level loaded at once.
    if (!mPictures && MakesPictures())
        mPictures = mCafe.Services().MakePicturePreloader();
    // Without the level's pictures (the headless harness) there is nothing to name: the items made next read
    // their parts' animations themselves.
    if (!mPictures)
        return;
    // The parts' animations, each read once: the items made next share the same files.
    AnmLibrary& library = mCafe.Board().Animations();
    const PartAnimations animations = [&library](const char* part) { return library.Find(part); };
    // Whatever the scene's own parts may draw in the day (the heroine walks every way, a station shows every
    // state): every picture of their animations. A day of the career leaves out the objects it does not place,
    // and of an object placed in a skin of its own (a cook) the other skins' pictures, when the part has that
    // skin; survival may bring any object and skin in later.
    std::vector<std::string> now;
    std::set<std::string> sceneParts;
    // Each object's pictures are queued as soon as they are known, behind the interface's.
    std::size_t queued = 0;
    const auto queueNew = [&] {
        if (queued < now.size())
            mPictures->LoadAhead(
                std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(queued), now.end()));
        queued = now.size();
    };
    // A career day shows an item of a visual upgrade in its upgraded skin only when the upgrade is bought, or
    // offered at the day's end (bought then, in front of the room): otherwise that skin's pictures are left out.
    const std::string upgradeSkin = XmlReadText(XmlSelectNode(sceneRoot, "param"), "upgrade_skin", kMaxSkin);
    const bool offersVisual =
        UpgradeKindOf(XmlReadText(level, "upgrade", kMaxName)) == static_cast<int>(UpgradeKind::Visual);
    const std::map<std::string, bool> visualItems =
        survival || offersVisual || upgradeSkin.empty() ? std::map<std::string, bool>()
                                                         : mCafe.Rules().GetUpgrades().VisualItems(cafe);
    XmlForEachNode(sceneRoot, "objects/object", [&](XmlNode object) {
        std::string skin;
        std::string unseenSkin;
        if (!survival) {
            const std::string objectName = XmlReadText(object, "name", kMaxName);
            const XmlNode placement =
                XmlSelectNode(level, "objects//object[@name=$name]", {{"name", objectName}});
            if (!placement)
                return true;
            skin = XmlReadText(placement, "skin", kMaxSkin);
            const auto visual = visualItems.find(objectName);
            if (skin.empty() && visual != visualItems.end() && !visual->second)
                unseenSkin = upgradeSkin;
        }
        XmlForEachNode(object, "part", [&](XmlNode element) {
            const std::string part = XmlReadText(element, "name", kMaxName);
            if (part.empty() || IsGuestPart(part))
                return true;
            const AnmFile* file = animations(part.c_str());
            if (!file)
                return true;
            std::vector<std::string> pictures;
            if (!skin.empty())
                pictures = file->PicturesOf(part + skin);
            // A part that exchanges skins may draw the upgrade under another name: it keeps all of them.
            const bool leavesOut =
                pictures.empty() && !unseenSkin.empty() && !XmlSelectNode(element, "exchange_skin");
            const std::string key = leavesOut ? part + '\n' + unseenSkin : pictures.empty() ? part : part + skin;
            if (!sceneParts.insert(key).second)
                return true;
            if (leavesOut)
                pictures = file->PicturesOf("", part + unseenSkin);
            else if (pictures.empty())
                pictures = file->PicturesOf("");
            for (std::string& name : pictures)
                now.push_back(std::move(name));
            return true;
        });
        queueNew();
        return true;
    });
    // The guests' pictures are named only to be decoded ahead.
    static constexpr const char* kPersons[ClientVisit::kMaxPersons] = {"person1", "person2", "person3", "person4"};
    struct Visit {
        float time = 0.0f;
        std::vector<std::string> pictures;
    };
    std::vector<Visit> visits;
    const auto read = [&](XmlNode element, const char* timeName) {
        std::array<std::string, ClientVisit::kMaxPersons> persons;
        for (int i = 0; i < ClientVisit::kMaxPersons; ++i)
            persons[i] = XmlReadText(element, kPersons[i], kMaxSkin);
        Visit visit;
        XmlReadFloat(element, timeName, visit.time);
        visit.pictures = ClientPictureNames(XmlReadText(element, "type", kMaxName), persons, animations);
        visits.push_back(std::move(visit));
        return true;
    };
    // A day's visits come at their times; survival draws its visitors from the templates of its stages, any of
    // them from the start.
    XmlForEachNode(level, "events_queue/time_point", [&](XmlNode element) { return read(element, "time"); });
    std::stable_sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) { return a.time < b.time; });
    XmlForEachNode(level, "events_queue/stages/stage/time_point_template",
                   [&](XmlNode element) { return read(element, "time_min"); });
    for (const Visit& visit : visits) {
        std::vector<std::string>& into = visit.time <= kDecodedWithTheLoad && !survival ? now : mAhead;
        into.insert(into.end(), visit.pictures.begin(), visit.pictures.end());
    }
    queueNew();
    mWithTheLoad = std::move(now);
}

void LevelReadAhead::LevelRead()
{
    // The day starts with the scene's pictures and its first guests' decoded; the later guests' follow behind
    // it, in the order they come.
    if (mPictures) {
        mPictures->WaitFor(mWithTheLoad);
        // The workers started with the load's raised priority: the later guests' pictures come behind the day's
        // first frames, not before them.
        mPictures->DecodeBehind();
        mPictures->LoadAhead(mAhead);
    }
    mWithTheLoad.clear();
    mAhead.clear();
}

void LevelReadAhead::Release()
{
    mPictures.reset();
}

bool LevelReadAhead::ReleaseStep()
{
    // Each picture that goes is freed at the end of its update: a busy day's few hundred at once took 5-12 ms.
    // Once the shared ones have gone a share a step, the preloader goes in a step of its own (its workers
    // joined, the interface's pictures it held let go), before the unseen items' pictures go with Release.
    constexpr std::size_t kPicturesAStep = 24;
    if (!mPictures)
        return false;
    if (mPictures->Held() == 0)
        mPictures.reset();
    else
        mPictures->LetGoShared(kPicturesAStep);
    return true;
}

void LevelReadAhead::Wait()
{
    if (mPictures)
        mPictures->Wait();
}
