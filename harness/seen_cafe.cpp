#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "board/items/kc_item.h"
#include "board/items/kc_pick_item.h"
#include "board/world/board_world.h"
#include "cafe/board/kc_board_game3.h"
#include "cafe/hud/kboard_hud.h"
#include "cafe/items/k_i_stat_src.h"
#include "cafe/items/kc_boss.h"
#include "cafe/items/kc_client.h"
#include "cafe/items/kc_stations.h"
#include "cafe/items/kc_status_indicators.h"
#include "cafe/items/kc_worker.h"
#include "cafe/minigame/kc_mini_game.h"
#include "cafe/screen/cafe_screen.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_dialog.h"
#include "harness/cafe_bot.h"
#include "harness/place_aims.h"
#include "harness/shown_widgets.h"

namespace {

// How an item is seen: what it is, whether it is a clickable place, and which of its indicators tell about it.
// All of it follows from the item's class, worked out once a class (the casts are the look's largest cost).
enum class Look { Client, Worker, Bubble, ClientMeter, WorkerMeter, Other };

struct ClassLook {
    const std::type_info* type = nullptr;
    std::string_view kind = "item";
    bool place = false;
    Look look = Look::Other;
    // A machine or the wash stand: it tells whether what it hands out is there to take.
    bool supply = false;
};

const char* KindOf(KCItem* item)
{
    if (dynamic_cast<KCBoss*>(item))
        return "heroine";
    if (dynamic_cast<KCClient*>(item))
        return "client";
    if (dynamic_cast<KCWorker*>(item))
        return "worker";
    if (dynamic_cast<KCPeriodItem*>(item))
        return "supply";
    if (dynamic_cast<KCTrash*>(item))
        return "trash";
    if (dynamic_cast<KCTray*>(item))
        return "tray";
    if (dynamic_cast<KCPickItem*>(item))
        return "place";
    if (dynamic_cast<KCStatus_Bubble*>(item) || dynamic_cast<KCStatus_HP_Client*>(item) ||
        dynamic_cast<KCStatus_HP_Worker*>(item))
        return "indicator";
    if (dynamic_cast<KCItemBonus*>(item))
        return "popup";
    return "item";
}

Look LookOf(KCItem* item)
{
    if (dynamic_cast<KCClient*>(item))
        return Look::Client;
    if (dynamic_cast<KCWorker*>(item))
        return Look::Worker;
    if (dynamic_cast<KCStatus_Bubble*>(item))
        return Look::Bubble;
    if (dynamic_cast<KCStatus_HP_Client*>(item))
        return Look::ClientMeter;
    if (dynamic_cast<KCStatus_HP_Worker*>(item))
        return Look::WorkerMeter;
    return Look::Other;
}

// The look of the item's class; a board has a dozen or so classes, so a short list searched in order does.
const ClassLook& ClassLookOf(KCItem* item)
{
    thread_local std::vector<ClassLook> known;
    const std::type_info& type = typeid(*item);
    // The same class has one type_info here; comparing them by value compares their names.
    for (const ClassLook& look : known) {
        if (look.type == &type)
            return look;
    }
    for (const ClassLook& look : known) {
        if (*look.type == type) {
            known.push_back(look);
            known.back().type = &type;
            return known.back();
        }
    }
    known.push_back({&type, KindOf(item), dynamic_cast<KCPickItem*>(item) != nullptr, LookOf(item),
                     dynamic_cast<KCPeriodItem*>(item) != nullptr});
    return known.back();
}

// The most points a client's patience meter shows.
constexpr int kClientMeterPoints = 6;

// An indicator of the item by its name ("status_bubble_client01") when it is of the look's class.
const KCItem* FindIndicator(const BoardWorld& world, const char* prefix, const std::string& name, Look look)
{
    KCItem* indicator = world.FindItem(prefix + name);
    return indicator && ClassLookOf(indicator).look == look ? indicator : nullptr;
}

// What of an item stays while its world keeps its items: its class's look and its indicators (their names never
// change; whether they stand on the board is asked each time).
struct KnownItem {
    bool known = false;
    ClassLook look;
    const KCItem* bubble = nullptr;
    const KCItem* meter = nullptr;
    // A place's aim, as the aims of that generation gave it (0: not asked yet).
    std::uint64_t aimGeneration = 0;
    bool clickable = false;
    PlaceAim aim;
};

// What is known of the world's items, by their index, in the world's generation of items.
struct KnownItems {
    std::uint64_t generation = 0;
    std::vector<KnownItem> items;
};

// The known items of the world's generation (forgotten when it changed); asked once a look.
KnownItems& KnownOf(const BoardWorld& world)
{
    thread_local KnownItems known;
    if (known.generation != world.ItemsGeneration() || known.items.size() != world.Items().size()) {
        known.generation = world.ItemsGeneration();
        known.items.assign(world.Items().size(), KnownItem{});
    }
    return known;
}

// The item at the index of the world's items, worked out the first time it is seen in its world's generation.
KnownItem& Know(const BoardWorld& world, KnownItems& known, std::size_t index, KCItem* item)
{
    KnownItem& entry = known.items[index];
    if (!entry.known) {
        entry.known = true;
        entry.look = ClassLookOf(item);
        if (entry.look.look == Look::Client || entry.look.look == Look::Worker) {
            entry.bubble = FindIndicator(world, "status_bubble_", item->Name(), Look::Bubble);
            entry.meter = FindIndicator(world, "status_hp_", item->Name(),
                                        entry.look.look == Look::Client ? Look::ClientMeter : Look::WorkerMeter);
        }
    }
    return entry;
}

// The indicator while it stands on the board.
template <class T>
const T* Placed(const KCItem* indicator)
{
    return indicator && indicator->IsPlaced() ? static_cast<const T*>(indicator) : nullptr;
}

// A text of the look set to the value: most stay from step to step, and a comparison costs less than a copy.
inline void SetText(std::string& field, std::string_view value)
{
    if (field.size() == value.size() &&
        (value.empty() || std::memcmp(field.data(), value.data(), value.size()) == 0))
        return;
    field.assign(value.data(), value.size());
}

// What a bubble shows: its picture while it is up, nothing while it is hidden.
std::string_view SeeBubble(const KCStatus_Bubble* bubble, SeenItem& seen)
{
    if (!bubble || !bubble->IsShown() || !bubble->IsVisible())
        return {};
    seen.active = true;
    if (bubble->IsShaking())
        return "scandal";
    return bubble->GetLastText();
}

// Fills seen (which may hold an earlier item's look: every field is set) with the item as it shows now.
void See(const BoardWorld& world, KCItem* item, KnownItem& known, PlaceAims& aims, SeenItem& seen)
{
    const ClassLook& look = known.look;
    seen.kind = look.kind;
    seen.position = item->GetPosition();
    seen.clickable = false;
    seen.aim = {};
    seen.reach = 0;
    seen.active = false;
    seen.busy = false;
    seen.points = -1;
    seen.maxPoints = 0;
    std::string_view text;
    std::string_view icon;
    std::string_view product;
    if (look.place) {
        if (known.aimGeneration != aims.Generation()) {
            known.aim = {};
            known.clickable = aims.FindFresh(world, *static_cast<KCPickItem*>(item), known.aim);
            known.aimGeneration = aims.Generation();
        }
        seen.clickable = known.clickable;
        seen.aim = known.aim.at;
        seen.reach = known.aim.reach;
    }
    switch (look.look) {
    case Look::Client: {
        text = SeeBubble(Placed<KCStatus_Bubble>(known.bubble), seen);
        seen.busy = text == "think";
        const auto* meter = Placed<KCStatus_HP_Client>(known.meter);
        if (meter && meter->IsShown() && meter->GetLastPoints() >= 0) {
            seen.points = meter->GetLastPoints();
            seen.maxPoints = kClientMeterPoints;
            icon = meter->GetLastIcon();
        }
        break;
    }
    case Look::Worker: {
        auto* worker = static_cast<KCWorker*>(item);
        text = SeeBubble(Placed<KCStatus_Bubble>(known.bubble), seen);
        seen.busy = text == "working" || text == "broken";
        const auto* meter = Placed<KCStatus_HP_Worker>(known.meter);
        if (meter && meter->IsVisible() && meter->GetLastPoints() >= 0) {
            seen.points = meter->GetLastPoints();
            seen.maxPoints = KCStatus_HP_Worker::kMaxPoints;
        }
        // Written in place: the worker hands its product out by copy only.
        SetText(seen.text, text);
        SetText(seen.icon, icon);
        static_cast<KIStatSrc*>(worker)->GetProduct(&seen.product);
        return;
    }
    case Look::Bubble:
        text = SeeBubble(static_cast<KCStatus_Bubble*>(item), seen);
        break;
    case Look::ClientMeter: {
        auto* meter = static_cast<KCStatus_HP_Client*>(item);
        seen.active = meter->IsShown();
        if (seen.active && meter->GetLastPoints() >= 0) {
            seen.points = meter->GetLastPoints();
            seen.maxPoints = kClientMeterPoints;
        }
        icon = meter->GetLastIcon();
        break;
    }
    case Look::WorkerMeter: {
        auto* meter = static_cast<KCStatus_HP_Worker*>(item);
        if (meter->GetLastPoints() >= 0) {
            seen.points = meter->GetLastPoints();
            seen.maxPoints = KCStatus_HP_Worker::kMaxPoints;
        }
        break;
    }
    case Look::Other:
        // A machine shows what it hands out, and whether it is there to take.
        product = item->product;
        if (look.supply)
            seen.active = static_cast<KCPeriodItem*>(item)->IsReady();
        break;
    }
    SetText(seen.text, text);
    SetText(seen.icon, icon);
    SetText(seen.product, product);
}

void SeeDialogsAndPieces(KCBoard_Game3& board, SeenCafe& view)
{
    // The board's screen is attached once: found by name and class on the first look only.
    if (view.screenOf != &board) {
        view.screenOf = &board;
        view.screen = CafeScreen::Of(board);
    }
    const CafeScreen* screen = view.screen;
    if (!screen)
        return;
    if (const KBoard_Hud* hud = screen->GetHud()) {
        for (const KCDialog* dialog : hud->GetTutorialDialogs()) {
            if (!dialog->visible || !dialog->IsVisibleInTree())
                continue;
            const KCButton* button = FindShownButton(*dialog);
            view.dialogs.push_back({dialog->GetName(), button != nullptr,
                                    button ? MiddleOnScreen(*button) : Plix::Point{}});
        }
    }
    const KCMiniGame* row = screen->GetMiniGame();
    if (!row)
        return;
    float restX = static_cast<float>(KCMiniGame::kLeftX);
    const int count = row->GetPieceCount();
    // The pieces share their parent: whether it shows, and where it stands on screen, are asked once.
    const KCCandyWidget* parent = nullptr;
    bool parentShown = true;
    const Plix::WidgetContainer* holder = nullptr;
    Plix::Point holderAt{};
    for (int i = 0; i < count; ++i) {
        const KCCandyWidget* button = row->GetPieceButton(i);
        if (!button)
            continue;
        if (button->GetParent() != parent) {
            parent = button->GetParent();
            parentShown = !parent || parent->IsVisibleInTree();
        }
        if (button->parent != holder) {
            holder = button->parent;
            holderAt = holder ? PositionOnScreen(*holder) : Plix::Point{};
        }
        view.pieces.push_back({row->GetPieceType(i), !button->disabled && button->visible && parentShown,
                               MiddleOnScreen(*button, holderAt)});
        // A piece rests against the one before it (the first against the left end).
        if (row->GetPieceX(i) != restX)
            view.piecesMoving = true;
        restX = static_cast<float>(button->x + button->width);
    }
}

}  // namespace

const SeenItem* SeenCafe::Find(const std::string& name) const
{
    for (const SeenItem& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

SeenCafe SeeCafe(KCBoard_Game3& board, int step, PlaceAims& aims)
{
    SeenCafe view;
    SeeCafe(board, step, aims, view);
    return view;
}

void SeeCafe(KCBoard_Game3& board, int step, PlaceAims& aims, SeenCafe& view)
{
    view.step = step;
    view.time = board.GetLevelTime();
    view.money = board.GetMoney();
    view.goal = board.GetLevelParams().goal;
    view.expertGoal = board.GetLevelParams().expertGoal;
    view.survival = board.IsSurvival();
    view.lives = board.GetLives();
    view.clicksPending = static_cast<int>(board.GetPickQueue().size());
    view.primary.clear();
    view.secondary.clear();
    view.heroineBusy = false;
    view.heroineAt = {};
    if (KCBoss* heroine = GetHeroine(board.World())) {
        view.primary = heroine->GetPrimary();
        view.secondary = heroine->GetSecondary();
        view.heroineBusy = heroine->IsBusy();
        view.heroineAt = heroine->GetPosition();
    }
    // The items' looks are made over those of the last time (their strings keep their room).
    aims.Refresh(board.World());
    const BoardWorld& world = board.World();
    if (view.madeFromGeneration != world.ItemsGeneration()) {
        view.madeFrom.assign(view.madeFrom.size(), nullptr);
        view.madeFromGeneration = world.ItemsGeneration();
    }
    KnownItems& known = KnownOf(world);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < world.Items().size(); ++i) {
        KCItem* item = world.Items()[i].get();
        if (!item->IsPlaced() || !item->IsVisible())
            continue;
        if (shown == view.items.size())
            view.items.emplace_back();
        view.madeFrom.resize(view.items.size());
        SeenItem& seen = view.items[shown];
        if (view.madeFrom[shown] != item) {
            seen.name = item->Name();
            view.madeFrom[shown] = item;
        }
        ++shown;
        See(world, item, Know(world, known, i, item), aims, seen);
    }
    view.items.resize(shown);
    view.madeFrom.resize(shown);
    view.dialogs.clear();
    view.pieces.clear();
    view.piecesMoving = false;
    SeeDialogsAndPieces(board, view);
}
