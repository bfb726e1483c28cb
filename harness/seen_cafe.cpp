#include <atomic>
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

// The item at the index of the world's items, worked out the first time it is seen in its world's generation.
KnownItem& Know(const BoardWorld& world, std::vector<KnownItem>& known, std::size_t index, KCItem* item)
{
    KnownItem& entry = known[index];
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

// The fields of a seen item set to what shows now, noting whether any of them changed. A change may be noted
// where there was none (a kind from another literal of the same text); none is missed.
struct Setter {
    bool changed = false;

    template <class T>
    void operator()(T& field, const T& value)
    {
        if (!(field == value)) {
            field = value;
            changed = true;
        }
    }
    // Most texts stay from step to step, and a comparison costs less than a copy.
    void Text(std::string& field, std::string_view value)
    {
        if (field.size() == value.size() &&
            (value.empty() || std::memcmp(field.data(), value.data(), value.size()) == 0))
            return;
        field.assign(value.data(), value.size());
        changed = true;
    }
    // The kinds are literals of the look: the same literal is the same kind.
    void Kind(std::string_view& field, std::string_view value)
    {
        if (field.data() != value.data() || field.size() != value.size()) {
            field = value;
            changed = true;
        }
    }
};

// What a bubble shows: its picture while it is up (active), nothing while it is hidden.
std::string_view SeeBubble(const KCStatus_Bubble* bubble, bool& active)
{
    active = false;
    if (!bubble || !bubble->IsShown() || !bubble->IsVisible())
        return {};
    active = true;
    if (bubble->IsShaking())
        return "scandal";
    return bubble->GetLastText();
}

// Fills seen (which may hold an earlier item's look: every field is set) with the item as it shows now.
void SeeItem(const BoardWorld& world, KCItem* item, KnownItem& known, PlaceAims& aims, std::string& scratch,
         SeenItem& seen, Setter& set)
{
    const ClassLook& look = known.look;
    set.Kind(seen.kind, look.kind);
    set(seen.position, item->GetPosition());
    bool clickable = false;
    Plix::Point aim{};
    int reach = 0;
    bool active = false;
    bool busy = false;
    int points = -1;
    int maxPoints = 0;
    std::string_view text;
    std::string_view icon;
    std::string_view product;
    if (look.place) {
        if (known.aimGeneration != aims.Generation()) {
            known.aim = {};
            known.clickable = aims.FindFresh(world, *static_cast<KCPickItem*>(item), known.aim);
            known.aimGeneration = aims.Generation();
        }
        clickable = known.clickable;
        aim = known.aim.at;
        reach = known.aim.reach;
    }
    switch (look.look) {
    case Look::Client: {
        text = SeeBubble(Placed<KCStatus_Bubble>(known.bubble), active);
        busy = text == "think";
        const auto* meter = Placed<KCStatus_HP_Client>(known.meter);
        if (meter && meter->IsShown() && meter->GetLastPoints() >= 0) {
            points = meter->GetLastPoints();
            maxPoints = kClientMeterPoints;
            icon = meter->GetLastIcon();
        }
        break;
    }
    case Look::Worker: {
        text = SeeBubble(Placed<KCStatus_Bubble>(known.bubble), active);
        busy = text == "working" || text == "broken";
        const auto* meter = Placed<KCStatus_HP_Worker>(known.meter);
        if (meter && meter->IsVisible() && meter->GetLastPoints() >= 0) {
            points = meter->GetLastPoints();
            maxPoints = KCStatus_HP_Worker::kMaxPoints;
        }
        // The worker hands its product out by copy only.
        static_cast<KIStatSrc*>(static_cast<KCWorker*>(item))->GetProduct(&scratch);
        product = scratch;
        break;
    }
    case Look::Bubble:
        text = SeeBubble(static_cast<KCStatus_Bubble*>(item), active);
        break;
    case Look::ClientMeter: {
        auto* meter = static_cast<KCStatus_HP_Client*>(item);
        active = meter->IsShown();
        if (active && meter->GetLastPoints() >= 0) {
            points = meter->GetLastPoints();
            maxPoints = kClientMeterPoints;
        }
        icon = meter->GetLastIcon();
        break;
    }
    case Look::WorkerMeter: {
        auto* meter = static_cast<KCStatus_HP_Worker*>(item);
        if (meter->GetLastPoints() >= 0) {
            points = meter->GetLastPoints();
            maxPoints = KCStatus_HP_Worker::kMaxPoints;
        }
        break;
    }
    case Look::Other:
        // A machine shows what it hands out, and whether it is there to take.
        product = item->product;
        if (look.supply)
            active = static_cast<KCPeriodItem*>(item)->IsReady();
        break;
    }
    set(seen.clickable, clickable);
    set(seen.aim, aim);
    set(seen.reach, reach);
    set(seen.active, active);
    set(seen.busy, busy);
    set(seen.points, points);
    set(seen.maxPoints, maxPoints);
    set.Text(seen.text, text);
    set.Text(seen.icon, icon);
    set.Text(seen.product, product);
}

// A client's bubble as the look last saw it.
struct SeenBubble {
    std::size_t index = 0;
    bool shown = false;
    bool active = false;
    std::string text;
};

// The numbers of the looks' items and bubbles: one count for the process, so that no two contents share one.
std::uint64_t NextVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void SeeDialogsAndPieces(const CafeScreen* screen, SeenCafe& view)
{
    view.dialogs.clear();
    view.pieces.clear();
    view.piecesMoving = false;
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

// What the look keeps from step to step, in the world's generation of items it was made in.
struct CafeLook::Known {
    std::uint64_t generation = 0;
    bool any = false;
    // By the index of the world's items.
    std::vector<KnownItem> items;
    // The item each item of the view was made from (an item keeps its name in its generation).
    std::vector<const KCItem*> madeFrom;
    // The world's clients' bubbles.
    std::vector<SeenBubble> bubbles;
    std::string scratch;
    // The board's screen, found on the first look.
    bool screenFound = false;
    const CafeScreen* screen = nullptr;
};

SeenItems::SeenItems(const SeenItems& other)
    : mItems(other.Get()), mVersion(other.mVersion), mBubblesVersion(other.mBubblesVersion)
{
}

SeenItems& SeenItems::operator=(const SeenItems& other)
{
    if (this != &other) {
        mItems = other.Get();
        mLook = nullptr;
        mVersion = other.mVersion;
        mBubblesVersion = other.mBubblesVersion;
    }
    return *this;
}

const std::vector<SeenItem>& SeenItems::Get() const
{
    // Only the look's own view holds its look, and the look makes the items into it.
    if (mLook)
        mLook->MakeItems();
    return mItems;
}

std::vector<SeenItem>& SeenItems::Edit()
{
    Get();
    mVersion = 0;
    mBubblesVersion = 0;
    return mItems;
}

std::uint64_t SeenItems::Version() const
{
    Get();
    return mVersion;
}

const SeenItem* SeenCafe::Find(const std::string& name) const
{
    for (const SeenItem& item : Items()) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

CafeLook::CafeLook(KCBoard_Game3& board, PlaceAims& aims) : mBoard(board), mAims(aims), mKnown(std::make_unique<Known>())
{
}

CafeLook::~CafeLook() = default;

const SeenCafe& CafeLook::See(int step)
{
    SeenCafe& view = mView;
    view.step = step;
    view.time = mBoard.GetLevelTime();
    view.money = mBoard.GetMoney();
    view.goal = mBoard.GetLevelParams().goal;
    view.expertGoal = mBoard.GetLevelParams().expertGoal;
    view.survival = mBoard.IsSurvival();
    view.lives = mBoard.GetLives();
    view.clicksPending = static_cast<int>(mBoard.GetPickQueue().size());
    view.primary.clear();
    view.secondary.clear();
    view.heroineBusy = false;
    view.heroineAt = {};
    if (KCBoss* heroine = GetHeroine(mBoard.World())) {
        view.primary = heroine->GetPrimary();
        view.secondary = heroine->GetSecondary();
        view.heroineBusy = heroine->IsBusy();
        view.heroineAt = heroine->GetPosition();
    }
    // The board's screen is attached once: found by name and class on the first look only.
    if (!mKnown->screenFound) {
        mKnown->screenFound = true;
        mKnown->screen = CafeScreen::Of(mBoard);
    }
    SeeDialogsAndPieces(mKnown->screen, view);
    SeeBubbles();
    view.mItems.mLook = this;
    return view;
}

void CafeLook::SeeBubbles()
{
    const BoardWorld& world = mBoard.World();
    Known& known = *mKnown;
    bool changed = false;
    if (!known.any || known.generation != world.ItemsGeneration() || known.items.size() != world.Items().size()) {
        known.any = true;
        known.generation = world.ItemsGeneration();
        known.items.assign(world.Items().size(), KnownItem{});
        known.madeFrom.clear();
        known.bubbles.clear();
        for (std::size_t i = 0; i < world.Items().size(); ++i) {
            if (Know(world, known.items, i, world.Items()[i].get()).look.look == Look::Client)
                known.bubbles.push_back({i, false, false, {}});
        }
        changed = true;
    }
    for (SeenBubble& seen : known.bubbles) {
        const KCItem* client = world.Items()[seen.index].get();
        const bool shown = client->IsPlaced() && client->IsVisible();
        bool active = false;
        const std::string_view text = SeeBubble(Placed<KCStatus_Bubble>(known.items[seen.index].bubble), active);
        if (shown != seen.shown || active != seen.active || text != seen.text) {
            seen.shown = shown;
            seen.active = active;
            seen.text.assign(text.data(), text.size());
            changed = true;
        }
    }
    if (changed || mView.mItems.mBubblesVersion == 0)
        mView.mItems.mBubblesVersion = NextVersion();
}

void CafeLook::MakeItems()
{
    SeenItems& made = mView.mItems;
    made.mLook = nullptr;
    const BoardWorld& world = mBoard.World();
    Known& known = *mKnown;
    // The items' looks are made over those of the last time (their strings keep their room).
    mAims.Refresh(world);
    std::vector<SeenItem>& items = made.mItems;
    Setter set;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < world.Items().size(); ++i) {
        KCItem* item = world.Items()[i].get();
        if (!item->IsPlaced() || !item->IsVisible())
            continue;
        if (shown == items.size())
            items.emplace_back();
        if (shown == known.madeFrom.size())
            known.madeFrom.push_back(nullptr);
        SeenItem& seen = items[shown];
        if (known.madeFrom[shown] != item) {
            seen.name = item->Name();
            known.madeFrom[shown] = item;
            set.changed = true;
        }
        ++shown;
        SeeItem(world, item, Know(world, known.items, i, item), mAims, known.scratch, seen, set);
    }
    if (shown != items.size()) {
        items.resize(shown);
        set.changed = true;
    }
    known.madeFrom.resize(shown);
    if (set.changed || made.mVersion == 0)
        made.mVersion = NextVersion();
}

SeenCafe SeeCafe(KCBoard_Game3& board, int step, PlaceAims& aims)
{
    CafeLook look(board, aims);
    return look.See(step);
}
