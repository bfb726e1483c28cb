#include "cafe/minigame/kc_mini_game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "board/world/board_world.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"
#include "cafe/world/cafe_world.h"
#include "engine/app/content_names.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_math.h"
#include "engine/app/engine_random.h"
#include "engine/app/kc_engine.h"
#include "engine/effects/effect_constants.h"
#include "engine/textures/kc_texture.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/xml/xml_access.h"
#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget_manager.h"

namespace {

const char* const kPieceNames[KCMiniGame::kTypes] = {"coin", "happy", "clean", "speed", "ice"};
const char* const kWeightNames[KCMiniGame::kTypes] = {"bonus_coin", "bonus_happy", "bonus_clean", "bonus_speed",
                                                      "bonus_ice"};
// Picture ids per kind, with the type's number (type + 1).
const char* const kPictureFormats[3] = {names::texture::kBonusN00, names::texture::kBonusN00S, names::texture::kBonusN00E};

// The registry's id of the picture of the kind for the piece type.
std::string PictureId(int kind, int type)
{
    char id[32];
    std::snprintf(id, sizeof id, kPictureFormats[kind], type + 1);
    return id;
}

// Below this sum the weights are taken as none at all.
constexpr double kMinWeightSum = 0.01;

bool IsPieceType(int type)
{
    return type >= 0 && type < KCMiniGame::kTypes;
}

// How a run of the type leaves the row, and what its effect element is told.
KCMiniGame::Leave ChainMode(int type)
{
    static constexpr KCMiniGame::Leave kModes[KCMiniGame::kTypes] = {
        KCMiniGame::Leave::Coin, KCMiniGame::Leave::Happy, KCMiniGame::Leave::Clean, KCMiniGame::Leave::Speed,
        KCMiniGame::Leave::Ice};
    return kModes[type];
}

const char* ChainMessage(KCMiniGame::Leave mode)
{
    switch (mode) {
    case KCMiniGame::Leave::Coin:
        return "onchaincoin";
    case KCMiniGame::Leave::Clean:
        return "onchaincleaning";
    case KCMiniGame::Leave::Ice:
        return "onchainice";
    case KCMiniGame::Leave::Happy:
        return "onchainhappy";
    case KCMiniGame::Leave::Speed:
        return "onchainmomentready";
    default:
        return "";
    }
}

// The widget's first picture shows the image; a widget without a picture gets one over its whole size.
void ShowPicture(KCCandyWidget* widget, const ImageHandle& image)
{
    if (KCTexture* texture = widget->GetTexture(0, 0)) {
        texture->ResetToImage(image);
        return;
    }
    auto added = std::make_unique<KCTexture>();
    added->ResetToImage(image);
    added->SetSrcRect(Rect(0, 0, widget->width, widget->height));
    widget->AddTexture(0, added.release());
}

// The widget's position inside the ancestor (its own position when the ancestor is not above it).
void PositionIn(const Plix::WidgetContainer* widget, const Plix::WidgetContainer* ancestor, int& x, int& y)
{
    long long sumX = 0;
    long long sumY = 0;
    const Plix::WidgetContainer* at = widget;
    for (; at && at != ancestor; at = at->parent) {
        sumX += at->x;
        sumY += at->y;
    }
    if (!at) {
        sumX = widget->x;
        sumY = widget->y;
    }
    x = HoldCoordinate(static_cast<double>(sumX));
    y = HoldCoordinate(static_cast<double>(sumY));
}

template <typename List>
void Forget(List& list, const Plix::Widget* widget)
{
    std::erase_if(list, [widget](const KCCandyWidget* kept) { return kept == widget; });
}

}  // namespace

KCMiniGame::KCMiniGame(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot)
    : KCDialog(parent, engine), mCafe(cafe)
{
    if (uiRoot)
        LoadByName(uiRoot, names::dialog::kMinigame);
    if (mFreeButtons.size() < kMaxPieces || mFreeEffects.size() < kMaxPieces)
        LogMessage("WARNING: minigame dialog has %zu 'tray' and %zu 'effect_elem' children for %d pieces",
                   mFreeButtons.size(), mFreeEffects.size(), kMaxPieces);
}

KCMiniGame::~KCMiniGame() = default;

// --- building ----------------------------------------------------------------------------------------------------

void KCMiniGame::AddChild(const std::string& name, KCCandyWidget* child)
{
    KCDialog::AddChild(name, child);
    if (!child)
        return;
    if (name.starts_with("tray")) {
        mFreeButtons.push_back(child);
        // The row passes its pieces at rest only while it counts their moves: as moves of its own children.
        if (child->GetParent() != this)
            mForeignButtons = true;
    }
    else if (name.starts_with("effect_elem"))
        mFreeEffects.push_back(child);
    else if (name.starts_with("coin_anim"))
        mCoinAnims.push_back(child);
}

void KCMiniGame::RemoveChild(Plix::Widget* widget)
{
    // Only addresses are compared: a child being deleted is half gone already.
    Forget(mFreeButtons, widget);
    Forget(mFreeEffects, widget);
    Forget(mCoinAnims, widget);
    for (FlyGroup& group : mFlyGroups)
        std::erase_if(group.flights, [widget](const Flight& flight) { return flight.widget == widget; });
    for (auto it = mRow.begin(); it != mRow.end();) {
        if (it->button != widget && it->effect != widget) {
            ++it;
            continue;
        }
        if (it->button != widget)
            mFreeButtons.push_back(it->button);
        if (it->effect != widget)
            mFreeEffects.push_back(it->effect);
        it = mRow.erase(it);
        ++mRowChanges;

        mRest = {};
    }
    KCDialog::RemoveChild(widget);
}

void KCMiniGame::LoadPartParams(XmlNode level)
{
    mLoadedWeights.fill(0.0f);
    mLoadedSpeed = 0.0f;
    const XmlNode params = level ? XmlSelectNode(level, "partparams") : XmlNode();
    if (!params)
        LogMessage("WARNING: no 'partparams' in level: no random mini-game pieces");

    double sum = 0.0;
    for (int type = 0; type < kTypes; ++type) {
        float weight = 0.0f;
        if (params)
            XmlReadFloat(params, kWeightNames[type], weight);
        if (!std::isfinite(weight) || weight < 0.0f) {
            LogMessage("WARNING: partparams %s out of range: 0", kWeightNames[type]);
            weight = 0.0f;
        }
        mLoadedWeights[type] = weight;
        sum += weight;
    }
    for (float& weight : mLoadedWeights)
        weight = sum > kMinWeightSum ? static_cast<float>(weight / sum) : 0.0f;

    if (params)
        XmlReadFloat(params, "speed", mLoadedSpeed);
    if (!std::isfinite(mLoadedSpeed) || mLoadedSpeed < 0.0f || mLoadedSpeed > kMaxSpeed) {
        LogMessage("WARNING: partparams speed out of range: 0");
        mLoadedSpeed = 0.0f;
    }

    // The row itself is emptied at level start on the main thread: this runs on the level loader's thread,
    // where no widget may be touched.
    LoadPictures();
}

void KCMiniGame::StartLevel()
{
    mWeights = mLoadedWeights;
    mSpeed = mLoadedSpeed;
    Reset();
}

void KCMiniGame::LoadPictures()
{
    TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    if (!registry)
        return;
    for (int kind = 0; kind < kPictures; ++kind) {
        for (int type = 0; type < kTypes; ++type) {
            ImageHandle& image = mImages[kind][type];
            if (!image.IsEmpty())
                continue;
            image = registry->Find(PictureId(kind, type));
            if (mActive)
                image.Lock();
        }
    }
}

std::vector<ImageHandle> KCMiniGame::PicturesOfTheStart() const
{
    std::vector<ImageHandle> pictures;
    TextureRegistry* registry = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    if (!registry)
        return pictures;
    for (int kind = 0; kind < kPictures; ++kind) {
        for (int type = 0; type < kTypes; ++type) {
            const std::string id = PictureId(kind, type);
            if (registry->Has(id))
                pictures.push_back(registry->Find(id));
        }
    }
    return pictures;
}

void KCMiniGame::Activate()
{
    KCDialog::Activate();
    mActive = true;
    for (auto& kind : mImages)
        for (ImageHandle& image : kind)
            image.Lock();
}

void KCMiniGame::Deactivate()
{
    KCDialog::Deactivate();
    mActive = false;
    for (auto& kind : mImages)
        for (ImageHandle& image : kind)
            image.Unlock();
}

void KCMiniGame::ForEachPicture(const std::function<void(ImageHandle&)>& visit)
{
    KCDialog::ForEachPicture(visit);
    for (auto& kind : mImages)
        for (ImageHandle& image : kind)
            visit(image);
}

// --- pieces in and out ---------------------------------------------------------------------------------------------

int KCMiniGame::DrawType() const
{
    int positive = 0;
    int only = -1;
    for (int type = 0; type < kTypes; ++type) {
        if (mWeights[type] > 0.0f) {
            ++positive;
            only = type;
        }
    }
    if (positive <= 1)
        return only;

    // Arrivals at the right never make a third equal piece.
    int excluded = -1;
    const std::size_t n = mRow.size();
    if (n >= 2 && mRow[n - 1].type == mRow[n - 2].type)
        excluded = mRow[n - 1].type;

    // Types of weight 0 are passed over: r = 0 would otherwise pick type 0 whatever its weight. Whole passes over
    // the remaining weights change nothing, so r is brought below their sum first (a tiny weight left alone
    // beside an excluded one would otherwise take endless passes).
    float remaining = 0.0f;
    int last = -1;
    for (int type = 0; type < kTypes; ++type) {
        if (type != excluded && mWeights[type] > 0.0f) {
            remaining += mWeights[type];
            last = type;
        }
    }
    float r = static_cast<float>(mCafe.Random().Next()) / static_cast<float>(kEngineRandomMax);
    if (r > remaining) {
        r = std::fmod(r, remaining);
        if (r == 0.0f)
            r = remaining;
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int type = 0; type < kTypes; ++type) {
            if (type == excluded || !(mWeights[type] > 0.0f))
                continue;
            r -= mWeights[type];
            if (r <= 0.0f)
                return type;
        }
    }
    return last;  // rounding left a crumb of r
}

int KCMiniGame::SpawnRandomPiece()
{
    const int type = DrawType();
    if (type < 0)
        return -1;
    return AddPieceOfType(type, true, false) ? type : -1;
}

void KCMiniGame::AddRushPiece()
{
    if (!mCafe.State().tutorial.IsActionAllowed(TutorialAction::MiniGame))
        return;
    const int scripted = mCafe.State().tutorial.NextScriptedValue();
    if (scripted < 0)
        SpawnRandomPiece();
    else
        AddPieceOfType(scripted, false, false);
}

bool KCMiniGame::AddPieceOfType(int type, bool clickable, bool atLeft)
{
    if (!IsPieceType(type)) {
        LogMessage("WARNING: mini-game piece of type %d: no such type", type);
        return false;
    }
    if (mRow.size() >= kMaxPieces) {
        const int pushedOut = mRow.front().type;
        RemovePieceAt(0, Leave::Quiet, false);
        mWaiting.push_front(pushedOut);
    }
    if (mFreeButtons.empty() || mFreeEffects.empty())
        return false;

    Piece piece;
    piece.type = type;
    piece.button = mFreeButtons.front();
    mFreeButtons.pop_front();
    piece.effect = mFreeEffects.front();
    mFreeEffects.pop_front();
    // A widget still finishing a flight belongs to the new piece now.
    for (FlyGroup& group : mFlyGroups)
        std::erase_if(group.flights, [&piece](const Flight& flight) {
            return flight.widget == piece.button || flight.widget == piece.effect;
        });

    piece.button->SetDisabled(!clickable);
    if (auto* button = dynamic_cast<KCButton*>(piece.button)) {
        button->SetLit(false);
        button->SetImageAll(mImages[kPiece][type]);
        button->SetImage(mImages[kSecond][type], KCButton::kLayerOver);
    }
    ShowPicture(piece.effect, mImages[kEffect][type]);

    piece.x = atLeft ? 0.0f : static_cast<float>(width);
    {
        const Plix::WidgetManager::MoveBatch batch(manager);
        piece.button->Move(static_cast<int>(piece.x), kRowY);
    }
    if (atLeft)
        mRow.insert(mRow.begin(), piece);
    else
        mRow.push_back(piece);
    ++mRowChanges;

    mRest = {};
    piece.button->Show();
    if (mPendingEnable > 0 && static_cast<int>(mRow.size()) >= mPendingEnable) {
        LightUp(mRow[static_cast<std::size_t>(mPendingEnable - 1)]);
        mPendingEnable = 0;
    }
    mCafe.Trace("minigame add %s", kPieceNames[type]);
    return true;
}

bool KCMiniGame::RemovePieceAt(std::size_t index, Leave mode, bool fly)
{
    if (index >= mRow.size())
        return true;
    {
        const Plix::WidgetManager::MoveBatch batch(manager);
        for (std::size_t i = 0; i <= index; ++i) {
            const Piece& passed = mRow[i];
            passed.effect->Move(passed.button->x + kEffectDX, passed.button->y + kEffectDY);
        }
    }
    const Piece piece = mRow[index];
    mRow.erase(mRow.begin() + static_cast<std::ptrdiff_t>(index));
    ++mRowChanges;

    mRest = {};

    // A button whose effect lacks the message would stay on screen as a dead piece: it is hidden at once (a
    // flying one when it lands).
    bool hides = true;
    switch (mode) {
    case Leave::Quiet:
        piece.button->SetVisible(false);
        break;
    case Leave::Click:
        if (!piece.button->SendEffectMessage("onclick"))
            piece.button->SetVisible(false);
        break;
    default:
        piece.button->SendEffectMessage("onchain");
        piece.effect->SendEffectMessage(ChainMessage(mode));
        if (!piece.button->SendEffectMessage(fly ? "fly_and_hide" : "simple_hide")) {
            if (fly)
                hides = false;
            else
                piece.button->SetVisible(false);
        }
        break;
    }
    mFreeButtons.push_back(piece.button);
    mFreeEffects.push_back(piece.effect);
    return hides;
}

int KCMiniGame::FindPiece(const Plix::Widget* button) const
{
    for (std::size_t i = 0; i < mRow.size(); ++i)
        if (button && mRow[i].button == button)
            return static_cast<int>(i);
    return -1;
}

void KCMiniGame::ClickPiece(KCCandyWidget* button)
{
    const int index = FindPiece(button);
    if (index < 0)
        return;
    const int type = mRow[static_cast<std::size_t>(index)].type;
    RemovePieceAt(static_cast<std::size_t>(index), Leave::Click, false);
    PlaySound(names::sound::kMinigameHit);
    mCafe.Trace("minigame click %s", kPieceNames[type]);
}

void KCMiniGame::OnButton(intptr_t id)
{
    for (const Piece& piece : mRow) {
        auto* button = dynamic_cast<KCButton*>(piece.button);
        if (!button || button->GetId() != id)
            continue;
        // A disabled piece is not for clicking, whoever reports it.
        if (!button->disabled && mCafe.State().tutorial.IsActionAllowed(TutorialAction::Everything) && !mCafe.View().IsPauseMenuShown())
            ClickPiece(button);
        return;
    }
    for (const KCCandyWidget* free : mFreeButtons) {
        const auto* button = dynamic_cast<const KCButton*>(free);
        if (button && button->GetId() == id)
            return;
    }
    KCDialog::OnButton(id);
}

void KCMiniGame::LightUp(const Piece& piece)
{
    piece.button->SetDisabled(false);
    if (auto* button = dynamic_cast<KCButton*>(piece.button))
        button->SetLit(true);
}

void KCMiniGame::EnablePiece(int n)
{
    mPendingEnable = 0;
    if (n >= 1 && n <= static_cast<int>(mRow.size()))
        LightUp(mRow[static_cast<std::size_t>(n - 1)]);
    else if (n > static_cast<int>(mRow.size()) && n <= kMaxPieces)
        mPendingEnable = n;  // a quick player's row is still short: the piece is enabled when it arrives
}

void KCMiniGame::EnableAllPieces()
{
    mPendingEnable = 0;
    for (const Piece& piece : mRow) {
        piece.button->SetDisabled(false);
        if (auto* button = dynamic_cast<KCButton*>(piece.button))
            button->SetLit(false);
    }
}

void KCMiniGame::Reset()
{
    mPendingEnable = 0;
    while (!mRow.empty())
        RemovePieceAt(mRow.size() - 1, Leave::Quiet, false);
    mWaiting.clear();
}

// --- the row at work -----------------------------------------------------------------------------------------------

void KCMiniGame::Update()
{
    // The dialog's own update, by the shorter way of the same outcome while it rests but for its pictures' frames.
    KCCandyWidget::CoastUpdate();
    UpdateFlights();
    if (!mCafe.State().tutorial.IsActionAllowed(TutorialAction::MiniGame))
        return;

    while (mRow.size() < kMaxPieces && !mWaiting.empty()) {
        if (!AddPieceOfType(mWaiting.front(), true, true))
            break;
        mWaiting.pop_front();
    }

    std::size_t first = 0;
    std::size_t length = 0;
    MoveRow(first, length);

    for (KCCandyWidget* anim : mCoinAnims)
        if (anim->visible && !anim->IsAnyTexturePlaying())
            anim->SetVisible(false);

    if (length >= 3)
        ConsumeRun(first, length);
}

void KCMiniGame::MoveRow(std::size_t& first, std::size_t& length)
{
    const float step = mSpeed * mCafe.Board().Clock().Step();
    // The pieces at rest at the left, as the last step left them, are passed while neither the row nor any of
    // this dialog's children has changed place since: they would not move, and the run among them stands.
    Rest rest;
    if (!mForeignButtons && mRest.count <= mRow.size() && mRest.childPlaceChanges == GetChildPlaceChanges())
        rest = mRest;
    // What is kept stands only for this step's start: a step that stops at a run keeps no stale prefix.
    mRest = rest;
    float target = rest.target;
    bool moved = false;
    std::size_t runFirst = rest.runFirst;
    std::size_t runLength = rest.runLength;
    int runType = rest.runType;
    // The pieces move and nothing else changes meanwhile: a piece far from the pointer leaves it where it was.
    // The batch begins with the first move: most steps of a row at rest move nothing.
    std::optional<Plix::WidgetManager::MoveBatch> batch;
    std::size_t i = rest.count;
    for (; i < mRow.size(); ++i) {
        Piece& piece = mRow[i];
        if (piece.x != target) {
            if (!moved)
                mRest = {i, target, runFirst, runLength, runType, 0};
            piece.x = piece.x > target ? std::max(target, piece.x - step) : std::min(target, piece.x + step);
            if (!batch)
                batch.emplace(manager);
            piece.button->Move(HoldCoordinate(piece.x), kRowY);
            moved = true;
        }
        // Runs count only among pieces at rest, up to the first one still moving.
        if (!moved) {
            if (piece.type == runType) {
                ++runLength;
            } else if (runLength >= 3) {
                break;
            } else {
                runFirst = i;
                runLength = 1;
                runType = piece.type;
            }
        }
        target = static_cast<float>(piece.button->x + piece.button->width);
    }
    if (moved)
        ++mRowChanges;

    if (!moved && i == mRow.size())
        mRest = {i, target, runFirst, runLength, runType, 0};
    mRest.childPlaceChanges = GetChildPlaceChanges();
    first = runFirst;
    length = runLength >= 3 ? runLength : 0;
}

void KCMiniGame::ConsumeRun(std::size_t first, std::size_t length)
{
    const int type = mRow[first].type;
    const int x0 = mRow[first].button->x;
    const int y0 = mRow[first].button->y;
    std::vector<KCCandyWidget*> buttons;
    for (std::size_t i = first; i < first + length; ++i)
        buttons.push_back(mRow[i].button);

    mCafe.Trace("minigame run %s %zu", kPieceNames[type], length);
    // The bonus may start a tutorial that changes the row: the run's pieces are found again by their buttons.
    mCafe.Rules().ApplyMiniGameBonus(type, static_cast<int>(length) - 2);
    if (type == 0)
        PlaceCoinAnimation(static_cast<int>(length), x0, y0);

    const bool fly = mCafe.State().tasks.remaining[type] > 0;
    FlyGroup group;
    group.type = type;
    float endX = 0.0f;
    float endY = 0.0f;
    for (KCCandyWidget* button : buttons) {
        const int index = FindPiece(button);
        if (index < 0)
            continue;
        const bool hides = RemovePieceAt(static_cast<std::size_t>(index), ChainMode(type), fly);
        if (!fly)
            continue;
        const float startX = static_cast<float>(button->x);
        const float startY = static_cast<float>(button->y);
        endX = startX;
        endY = startY;
        TaskIconPosition(type, endX, endY);
        group.flights.push_back({button, startX, startY, endX, endY, !hides});
    }
    if (fly)
        mFlyGroups.push_back(std::move(group));
}

void KCMiniGame::PlaceCoinAnimation(int length, int x0, int y0)
{
    if (mCoinAnims.empty())
        return;
    KCCandyWidget* anim = mCoinAnims.front();
    mCoinAnims.pop_front();
    mCoinAnims.push_back(anim);
    anim->Move(length * kCoinStepX + x0 + kCoinDX, y0 + kCoinDY);
    anim->SetVisible(true);
    anim->RestartTextures();
}

// --- flights to the task panel -------------------------------------------------------------------------------------

KBoard_Hud* KCMiniGame::Hud() const
{
    return dynamic_cast<KBoard_Hud*>(parent);
}

void KCMiniGame::TaskIconPosition(int type, float& x, float& y) const
{
    KBoard_Hud* hud = Hud();
    const HudTaskRecord* task = hud ? hud->GetTaskRecord(type) : nullptr;
    if (!task || !task->icon)
        return;
    int iconX = 0;
    int iconY = 0;
    int ownX = 0;
    int ownY = 0;
    PositionIn(task->icon, hud, iconX, iconY);
    PositionIn(this, hud, ownX, ownY);
    x = static_cast<float>(iconX - ownX);
    y = static_cast<float>(iconY - ownY);
}

void KCMiniGame::UpdateFlights()
{
    if (mFlyGroups.empty())
        return;
    // The application's update step in seconds: flights run on it, paused board or not.
    const float step = static_cast<float>(mCafe.Services().StepMs()) / 1000.0f;
    const float flyTime = GetEffectConstants().Match3EffectFlyTime;
    for (std::size_t i = 0; i < mFlyGroups.size();) {
        FlyGroup& group = mFlyGroups[i];
        group.time += step;
        const bool landed = !(flyTime > 0.0f) || group.time >= flyTime;
        const float t = landed ? 1.0f : group.time / flyTime;
        {
            const Plix::WidgetManager::MoveBatch batch(manager);
            for (const Flight& flight : group.flights)
                flight.widget->Move(HoldCoordinate(Lerp(t, flight.startX, flight.endX)),
                                    HoldCoordinate(Lerp(t, flight.startY, flight.endY)));
        }
        if (!landed) {
            ++i;
            continue;
        }
        const FlyGroup done = std::move(group);
        mFlyGroups.erase(mFlyGroups.begin() + static_cast<std::ptrdiff_t>(i));
        LandFlyGroup(done);
    }
}

void KCMiniGame::LandFlyGroup(const FlyGroup& group)
{
    for (const Flight& flight : group.flights)
        if (flight.hideOnLanding)
            flight.widget->SetVisible(false);

    KBoard_Hud* hud = Hud();
    const auto flash = [hud](int type) {
        const HudTaskRecord* task = hud ? hud->GetTaskRecord(type) : nullptr;
        if (task && task->ghost) {
            task->ghost->SetVisible(false);
            task->ghost->Show();
        }
    };
    flash(group.type);
    mCafe.Rules().CountDownTask(group.type);
    const LevelTasks& tasks = mCafe.State().tasks;
    if (tasks.AllDone()) {
        for (int type = 0; type < kTypes; ++type)
            if (type != group.type && tasks.required[type] > 0)
                flash(type);
    }
}

void KCMiniGame::PlaySound(const char* name)
{
    mCafe.Services().PlaySound(name);
}

// --- what the tests and the tools read -----------------------------------------------------------------------------

std::vector<int> KCMiniGame::GetRowTypes() const
{
    std::vector<int> types;
    for (const Piece& piece : mRow)
        types.push_back(piece.type);
    return types;
}

