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
#include "framework/widgets/hit_input.h"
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

// What of a world item decides how it looks, and how the items it tells about look (a client's or worker's bubble
// and meter read their indicators), as the look last read it, whether the item shows or not: what the item counts
// among its changes (KCItem::ShownChanges), read again only when the count moved.
struct Reading {
    // A bubble or a patience meter up, a bubble in a scandal, a machine's product there to take.
    bool shown = false;
    bool shaking = false;
    bool ready = false;
    // What a meter shows.
    int points = 0;
    Plix::Point position;
    // A bubble's picture, a patience meter's face.
    std::string text;
};

// What of a world item is looked at every time the items are asked for: the item's count of changes when its
// reading was made, and what it does not count (whether it is placed and shown, its product), as last read.
struct Probe {
    enum class Product : std::uint8_t { None, Worker, Item };

    KCItem* item = nullptr;
    std::uint32_t changes = 0;
    bool placed = false;
    bool visible = false;
    Product productOf = Product::None;
    std::string product;
};

// What of an item stays while its world keeps its items: its class's look and its indicators (their names never
// change; whether they stand on the board is asked each time); and what was last read of it.
struct KnownItem {
    bool known = false;
    ClassLook look;
    const KCItem* bubble = nullptr;
    const KCItem* meter = nullptr;
    // A place's aim, as the aims of that generation gave it (0: not asked yet).
    std::uint64_t aimGeneration = 0;
    bool clickable = false;
    PlaceAim aim;
    Reading reading;
};

// Works out what is known of the item, the first time it is seen in its world's generation.
void Learn(const BoardWorld& world, KCItem* item, KnownItem& entry)
{
    entry.known = true;
    entry.look = ClassLookOf(item);
    if (entry.look.look == Look::Client || entry.look.look == Look::Worker) {
        entry.bubble = FindIndicator(world, "status_bubble_", item->Name(), Look::Bubble);
        entry.meter = FindIndicator(world, "status_hp_", item->Name(),
                                    entry.look.look == Look::Client ? Look::ClientMeter : Look::WorkerMeter);
    }
}

// The item at the index of the world's items, worked out the first time it is seen in its world's generation.
inline KnownItem& Know(const BoardWorld& world, std::vector<KnownItem>& known, std::size_t index, KCItem* item)
{
    KnownItem& entry = known[index];
    if (!entry.known)
        Learn(world, item, entry);
    return entry;
}

template <class Word>
inline Word LoadWord(const char* at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Texts of the look are a few letters long: compared in place, not through a call, a word at a time (the last word
// of a text may overlap the one before it).
[[gnu::always_inline]] inline bool SameText(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            if (LoadWord<std::uint64_t>(p + i) != LoadWord<std::uint64_t>(q + i))
                return false;
        }
        return LoadWord<std::uint64_t>(p + size - 8) == LoadWord<std::uint64_t>(q + size - 8);
    }
    if (size >= 4)
        return LoadWord<std::uint32_t>(p) == LoadWord<std::uint32_t>(q) &&
               LoadWord<std::uint32_t>(p + size - 4) == LoadWord<std::uint32_t>(q + size - 4);
    for (std::size_t i = 0; i < size; ++i) {
        if (p[i] != q[i])
            return false;
    }
    return true;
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
        if (SameText(field, value))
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
inline std::string_view SeeBubble(const KCStatus_Bubble* bubble, bool& active)
{
    active = false;
    if (!bubble || !bubble->IsShown() || !bubble->IsVisible())
        return {};
    active = true;
    if (bubble->IsShaking())
        return "scandal";
    return bubble->GetLastText();
}

// The product of the worker's station, read in place where it has its own; else as the worker hands it out, by copy
// into scratch.
inline std::string_view WorkerProduct(KCWorker* worker, std::string& scratch)
{
    if (const WorkerConfig* config = worker->GetConfig())
        return config->product;
    static_cast<KIStatSrc*>(worker)->GetProduct(&scratch);
    return scratch;
}

// Fills seen with the item as it shows now. Unless again (seen holds the look of the same item made before), seen
// may hold another item's look and every field is set; again, only those the item's class can change.
void SeeItem(const BoardWorld& world, KCItem* item, KnownItem& known, PlaceAims& aims, std::string& scratch,
             bool again, SeenItem& seen, Setter& set)
{
    const ClassLook& look = known.look;
    if (!again) {
        set.Kind(seen.kind, look.kind);
        set(seen.clickable, false);
        set(seen.aim, Plix::Point{});
        set(seen.reach, 0);
        set(seen.active, false);
        set(seen.busy, false);
        set(seen.points, -1);
        set(seen.maxPoints, 0);
        set.Text(seen.text, {});
        set.Text(seen.icon, {});
        set.Text(seen.product, {});
    }
    set(seen.position, item->GetPosition());
    if (look.place) {
        if (known.aimGeneration != aims.Generation()) {
            known.aim = {};
            known.clickable = aims.FindFresh(world, *static_cast<KCPickItem*>(item), known.aim);
            known.aimGeneration = aims.Generation();
        }
        set(seen.clickable, known.clickable);
        set(seen.aim, known.aim.at);
        set(seen.reach, known.aim.reach);
    }
    bool active = false;
    std::string_view text;
    // A meter's points of its most, none (-1) while it shows none.
    const auto setPoints = [&](bool shows, int points, int most) {
        shows = shows && points >= 0;
        set(seen.points, shows ? points : -1);
        set(seen.maxPoints, shows ? most : 0);
        return shows;
    };
    switch (look.look) {
    case Look::Client: {
        text = SeeBubble(Placed<KCStatus_Bubble>(known.bubble), active);
        set(seen.active, active);
        set(seen.busy, SameText(text, "think"));
        set.Text(seen.text, text);
        const auto* meter = Placed<KCStatus_HP_Client>(known.meter);
        const bool shows = setPoints(meter && meter->IsShown(), meter ? meter->GetLastPoints() : -1,
                                     kClientMeterPoints);
        set.Text(seen.icon, shows ? std::string_view(meter->GetLastIcon()) : std::string_view());
        break;
    }
    case Look::Worker: {
        text = SeeBubble(Placed<KCStatus_Bubble>(known.bubble), active);
        set(seen.active, active);
        set(seen.busy, SameText(text, "working") || SameText(text, "broken"));
        set.Text(seen.text, text);
        const auto* meter = Placed<KCStatus_HP_Worker>(known.meter);
        setPoints(meter && meter->IsVisible(), meter ? meter->GetLastPoints() : -1, KCStatus_HP_Worker::kMaxPoints);
        set.Text(seen.product, WorkerProduct(static_cast<KCWorker*>(item), scratch));
        break;
    }
    case Look::Bubble:
        text = SeeBubble(static_cast<KCStatus_Bubble*>(item), active);
        set(seen.active, active);
        set.Text(seen.text, text);
        break;
    case Look::ClientMeter: {
        auto* meter = static_cast<KCStatus_HP_Client*>(item);
        set(seen.active, meter->IsShown());
        setPoints(meter->IsShown(), meter->GetLastPoints(), kClientMeterPoints);
        set.Text(seen.icon, meter->GetLastIcon());
        break;
    }
    case Look::WorkerMeter: {
        auto* meter = static_cast<KCStatus_HP_Worker*>(item);
        setPoints(true, meter->GetLastPoints(), KCStatus_HP_Worker::kMaxPoints);
        break;
    }
    case Look::Other:
        // A machine shows what it hands out, and whether it is there to take.
        if (look.supply)
            set(seen.active, static_cast<KCPeriodItem*>(item)->IsReady());
        set.Text(seen.product, item->product);
        break;
    }
}

// Texts read into a probe or a reading.
inline void NoteText(std::string& field, std::string_view value, bool& same)
{
    if (!SameText(field, value)) {
        field.assign(value.data(), value.size());
        same = false;
    }
}

// The product the probe reads: a worker's, or another item's.
inline std::string_view ProbedProduct(const Probe& probe, std::string& scratch)
{
    if (probe.productOf == Probe::Product::Worker)
        return WorkerProduct(static_cast<KCWorker*>(probe.item), scratch);
    return probe.item->product;
}

// Whether the item reads as its probe, so that nothing SeeItem reads of it changed.
inline bool Unchanged(const Probe& probe, std::string& scratch)
{
    const KCItem* item = probe.item;
    if (item->ShownChanges() != probe.changes || item->IsPlaced() != probe.placed ||
        item->IsVisible() != probe.visible)
        return false;
    if (probe.productOf == Probe::Product::None)
        return true;
    // Most items hold no product.
    const std::string_view product = ProbedProduct(probe, scratch);
    return product.size() == probe.product.size() && (product.empty() || SameText(probe.product, product));
}

// Whether the probes' products read as before.
inline bool ProductsStand(const std::vector<const Probe*>& probes, std::string& scratch)
{
    for (const Probe* probe : probes) {
        const std::string_view product = ProbedProduct(*probe, scratch);
        if (product.size() != probe->product.size() || (!product.empty() && !SameText(probe->product, product)))
            return false;
    }
    return true;
}

// Reads the item into its probe and its reading (all that SeeItem reads of it, for it or for the item it tells
// about); whether it read as before. Unless fresh (they hold what was read of this item), all of it is read and
// reads as changed.
inline bool Read(const ClassLook& look, bool fresh, Probe& probe, Reading& reading, std::string& scratch)
{
    bool same = fresh;
    const auto note = [&same](auto& field, const auto& value) {
        if (!(field == value)) {
            field = value;
            same = false;
        }
    };
    KCItem* item = probe.item;
    note(probe.placed, item->IsPlaced());
    note(probe.visible, item->IsVisible());
    if (probe.productOf != Probe::Product::None)
        NoteText(probe.product, ProbedProduct(probe, scratch), same);
    if (fresh && item->ShownChanges() == probe.changes)
        return same;
    probe.changes = item->ShownChanges();
    note(reading.position, item->GetPosition());
    switch (look.look) {
    case Look::Client:
    case Look::Worker:
        break;
    case Look::Bubble: {
        const auto* bubble = static_cast<const KCStatus_Bubble*>(item);
        note(reading.shown, bubble->IsShown());
        note(reading.shaking, bubble->IsShaking());
        NoteText(reading.text, bubble->GetLastText(), same);
        break;
    }
    case Look::ClientMeter: {
        const auto* meter = static_cast<const KCStatus_HP_Client*>(item);
        note(reading.shown, meter->IsShown());
        note(reading.points, meter->GetLastPoints());
        NoteText(reading.text, meter->GetLastIcon(), same);
        break;
    }
    case Look::WorkerMeter:
        note(reading.points, static_cast<const KCStatus_HP_Worker*>(item)->GetLastPoints());
        break;
    case Look::Other:
        if (look.supply)
            note(reading.ready, static_cast<const KCPeriodItem*>(item)->IsReady());
        break;
    }
    return same;
}

// A client's bubble as the look last saw it.
struct SeenBubble {
    const KCItem* client = nullptr;
    const KCItem* bubble = nullptr;
    bool shown = false;
    bool active = false;
    std::string text;
    // The bubble when it was read: whether it stood on the board and showed, and its count of changes.
    bool read = false;
    bool bubblePlaced = false;
    bool bubbleVisible = false;
    std::uint32_t changes = 0;
};

// Whether the client's bubble reads as when it was last seen (then it shows what it showed).
inline bool BubbleStands(const SeenBubble& seen)
{
    const KCItem* bubble = seen.bubble;
    return seen.read && (!bubble || (bubble->ShownChanges() == seen.changes && bubble->IsPlaced() == seen.bubblePlaced &&
                                     bubble->IsVisible() == seen.bubbleVisible));
}

// The numbers of the looks' items and bubbles: one count for the process, so that no two contents share one.
std::uint64_t NextVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

// What the tutorial's dialogs showed, and what it followed from: the list of the HUD's dialogs and the count of
// changes to the widgets' visibility, places, sizes and children, which decide all that a dialog shows here (its
// name stays). While every dialog's own flag is clear none shows, however the widgets move, until a visibility
// changes somewhere: that count alone is kept to then (the row slides on most steps, the tutorial's dialogs are
// hidden on most days).
struct DialogsSeen {
    bool valid = false;
    std::uint64_t hitChanges = 0;
    std::uint64_t visibilityChanges = 0;
    bool allHidden = false;
    const KCDialog* const* list = nullptr;
    std::size_t count = 0;
};

void SeeDialogs(const KBoard_Hud* hud, DialogsSeen& seen, SeenCafe& view)
{
    const std::vector<KCDialog*>* dialogs = hud ? &hud->GetTutorialDialogs() : nullptr;
    const std::uint64_t hitChanges = Plix::HitChanges::Count();
    const KCDialog* const* list = dialogs ? dialogs->data() : nullptr;
    const std::size_t count = dialogs ? dialogs->size() : 0;
    const std::uint64_t visibilityChanges = Plix::VisibilityChanges::Count();
    if (seen.valid && seen.list == list && seen.count == count &&
        (seen.hitChanges == hitChanges || (seen.allHidden && seen.visibilityChanges == visibilityChanges)))
        return;
    seen = {true, hitChanges, visibilityChanges, true, list, count};
    view.dialogs.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const KCDialog* dialog = list[i];
        if (!dialog->visible)
            continue;
        seen.allHidden = false;
        if (!dialog->IsVisibleInTree())
            continue;
        const KCButton* button = FindShownButton(*dialog);
        view.dialogs.push_back({dialog->GetName(), button != nullptr,
                                button ? MiddleOnScreen(*button) : Plix::Point{}});
    }
}

// What the mini-game's row showed, and what it followed from: the row's count of changes to its pieces (buttons,
// types, places) and the count of the widgets' changes, which decide the rest (whether a button shows and takes
// clicks, where it stands).
struct PiecesSeen {
    bool valid = false;
    std::uint64_t hitChanges = 0;
    const KCMiniGame* row = nullptr;
    std::uint64_t rowChanges = 0;
    bool moving = false;
};

// Whether the row's pieces are those seen with the same counts of changes.
bool SameRow(const KCMiniGame* row, std::uint64_t hitChanges, const PiecesSeen& seen)
{
    return seen.valid && seen.hitChanges == hitChanges && seen.row == row &&
           (!row || row->RowChanges() == seen.rowChanges);
}

// Whether the row still slides: a piece rests against the one before it (the first against the left end).
bool RowMoving(const KCMiniGame* row)
{
    const int count = row ? row->GetPieceCount() : 0;
    float restX = static_cast<float>(KCMiniGame::kLeftX);
    for (int i = 0; i < count; ++i) {
        const KCCandyWidget* button = row->GetPieceButton(i);
        if (!button)
            continue;
        if (row->GetPieceX(i) != restX)
            return true;
        restX = static_cast<float>(button->x + button->width);
    }
    return false;
}

void SeePieces(const KCMiniGame* row, PiecesSeen& seen, std::vector<SeenPiece>& pieces)
{
    seen.valid = true;
    seen.hitChanges = Plix::HitChanges::Count();
    seen.row = row;
    seen.rowChanges = row ? row->RowChanges() : 0;
    seen.moving = false;
    const int count = row ? row->GetPieceCount() : 0;
    pieces.resize(static_cast<std::size_t>(count));
    float restX = static_cast<float>(KCMiniGame::kLeftX);
    // The pieces share their parent: whether it shows, and where it stands on screen, are asked once.
    const KCCandyWidget* parent = nullptr;
    bool parentShown = true;
    const Plix::WidgetContainer* holder = nullptr;
    Plix::Point holderAt{};
    std::size_t shown = 0;
    for (int i = 0; i < count; ++i) {
        const KCCandyWidget* button = row->GetPieceButton(i);
        if (!button)
            continue;
        const int type = row->GetPieceType(i);
        const float x = row->GetPieceX(i);
        if (button->GetParent() != parent) {
            parent = button->GetParent();
            parentShown = !parent || parent->IsVisibleInTree();
        }
        if (button->parent != holder) {
            holder = button->parent;
            holderAt = holder ? PositionOnScreen(*holder) : Plix::Point{};
        }
        pieces[shown++] = {type, !button->disabled && button->visible && parentShown,
                           MiddleOnScreen(*button, holderAt)};
        // A piece rests against the one before it (the first against the left end).
        if (x != restX)
            seen.moving = true;
        restX = static_cast<float>(button->x + button->width);
    }
    pieces.resize(shown);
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
    const KCBoss* heroine = nullptr;
    // Set when the world's items changed, until the bubbles are seen.
    bool newWorld = false;
    // The items' probes, by the index of the world's items; they and the items' readings hold what was read when
    // the items were last made, with the aims of that generation.
    std::vector<Probe> probes;
    // Those of them that read a product (the items' count leaves products out).
    std::vector<const Probe*> productProbes;
    bool read = false;
    // The counts of every item's shown changes and moves when the probes last read as the items
    // (KCItem::AnyShownChanges, AnyMoves), and the first when the bubbles were last seen (they do not move).
    std::uint64_t readAnyChanges = 0;
    std::uint64_t readAnyMoves = 0;
    std::uint64_t bubblesAnyChanges = 0;
    std::uint64_t readAims = 0;
    std::string scratch;
    DialogsSeen dialogs;
    PiecesSeen pieces;
    // The board's screen, found on the first look.
    bool screenFound = false;
    const CafeScreen* screen = nullptr;
};

SeenLater::SeenLater(const SeenLater& other)
    : mItems(other.Items()),
      mPieces(other.Pieces()),
      mItemsVersion(other.mItemsVersion),
      mBubblesVersion(other.mBubblesVersion),
      mPiecesVersion(other.mPiecesVersion)
{
}

SeenLater& SeenLater::operator=(const SeenLater& other)
{
    if (this != &other) {
        mItems = other.Items();
        mPieces = other.Pieces();
        mLook = nullptr;
        mItemsDue = false;
        mPiecesDue = false;
        mItemsVersion = other.mItemsVersion;
        mBubblesVersion = other.mBubblesVersion;
        mPiecesVersion = other.mPiecesVersion;
    }
    return *this;
}

// Only the look's own view holds its look, and the look makes what is due into it.
const std::vector<SeenItem>& SeenLater::Items() const
{
    if (mItemsDue)
        mLook->MakeItems();
    return mItems;
}

const std::vector<SeenPiece>& SeenLater::Pieces() const
{
    if (mPiecesDue)
        mLook->MakePieces();
    return mPieces;
}

std::vector<SeenItem>& SeenLater::EditItems()
{
    Items();
    mItemsVersion = 0;
    mBubblesVersion = 0;
    return mItems;
}

std::vector<SeenPiece>& SeenLater::EditPieces()
{
    Pieces();
    mPiecesVersion = 0;
    return mPieces;
}

std::uint64_t SeenLater::PiecesVersion() const
{
    Pieces();
    return mPiecesVersion;
}

std::uint64_t SeenLater::ItemsVersion() const
{
    Items();
    return mItemsVersion;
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
    view.goal = mBoard.Rules().GetLevelParams().goal;
    view.expertGoal = mBoard.Rules().GetLevelParams().expertGoal;
    view.survival = mBoard.IsSurvival();
    view.lives = mBoard.Rules().GetLives();
    view.clicksPending = static_cast<int>(mBoard.GetPickQueue().size());
    view.primary.clear();
    view.secondary.clear();
    view.heroineBusy = false;
    view.heroineAt = {};
    // The world's items are known while their generation lasts (asked at every look: in place).
    if (const BoardWorld& world = mBoard.World(); !mKnown->any || mKnown->generation != world.ItemsGeneration() ||
                                                  mKnown->items.size() != world.Items().size())
        KnowWorld();
    if (const KCBoss* heroine = mKnown->heroine) {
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
    if (const CafeScreen* screen = mKnown->screen) {
        SeeDialogs(screen->GetHud(), mKnown->dialogs, view);
    } else {
        view.dialogs.clear();
        mKnown->dialogs = {};
    }
    // The row as it was made last while nothing of it moved; else whether it slides now, the rest when read.
    const KCMiniGame* row = mKnown->screen ? mKnown->screen->GetMiniGame() : nullptr;
    const bool sameRow = SameRow(row, Plix::HitChanges::Count(), mKnown->pieces);
    view.piecesMoving = sameRow ? mKnown->pieces.moving : RowMoving(row);
    SeeBubbles();
    view.mLater.mLook = this;
    view.mLater.mItemsDue = true;
    view.mLater.mPiecesDue = !sameRow;
    return view;
}

void CafeLook::KnowWorld()
{
    const BoardWorld& world = mBoard.World();
    Known& known = *mKnown;
    known.any = true;
    known.generation = world.ItemsGeneration();
    known.items.assign(world.Items().size(), KnownItem{});
    known.probes.assign(world.Items().size(), Probe{});
    known.read = false;
    known.productProbes.clear();
    known.madeFrom.clear();
    known.bubbles.clear();
    for (std::size_t i = 0; i < world.Items().size(); ++i) {
        const KnownItem& item = Know(world, known.items, i, world.Items()[i].get());
        Probe& probe = known.probes[i];
        probe.item = world.Items()[i].get();
        if (item.look.look == Look::Worker)
            probe.productOf = Probe::Product::Worker;
        else if (item.look.look == Look::Other)
            probe.productOf = Probe::Product::Item;
        if (probe.productOf != Probe::Product::None)
            known.productProbes.push_back(&probe);
        if (item.look.look == Look::Client)
            known.bubbles.push_back({world.Items()[i].get(), item.bubble, false, false, {}});
    }
    known.heroine = GetHeroine(world);
    known.newWorld = true;
}

void CafeLook::SeeBubbles()
{
    Known& known = *mKnown;
    // No item's count (but for moves), placed or shown flag moved since the bubbles were last seen: they show what
    // they showed.
    const std::uint64_t anyChanges = KCItem::AnyShownChanges();
    if (!known.newWorld && anyChanges == known.bubblesAnyChanges && mView.mLater.mBubblesVersion != 0)
        return;
    known.bubblesAnyChanges = anyChanges;
    bool changed = known.newWorld;
    known.newWorld = false;
    for (SeenBubble& seen : known.bubbles) {
        const bool shown = seen.client->IsPlaced() && seen.client->IsVisible();
        if (shown == seen.shown && BubbleStands(seen))
            continue;
        if (const KCItem* bubble = seen.bubble) {
            seen.bubblePlaced = bubble->IsPlaced();
            seen.bubbleVisible = bubble->IsVisible();
            seen.changes = bubble->ShownChanges();
        }
        seen.read = true;
        bool active = false;
        const std::string_view text = SeeBubble(Placed<KCStatus_Bubble>(seen.bubble), active);
        if (shown != seen.shown || active != seen.active || !SameText(text, seen.text)) {
            seen.shown = shown;
            seen.active = active;
            seen.text.assign(text.data(), text.size());
            changed = true;
        }
    }
    if (changed || mView.mLater.mBubblesVersion == 0)
        mView.mLater.mBubblesVersion = NextVersion();
}

void CafeLook::MakeItems()
{
    SeenLater& made = mView.mLater;
    made.mItemsDue = false;
    const BoardWorld& world = mBoard.World();
    Known& known = *mKnown;
    mAims.Refresh(world);
    // Every item reads as when the items were last made: they would be made the same. A player waiting for a click
    // to be due sees a board that mostly stands still.
    const bool fresh = known.read && known.readAims == mAims.Generation() && made.mItemsVersion != 0;
    // While no item's count, placed or shown flag moved, only the products are read.
    const std::uint64_t anyChanges = KCItem::AnyShownChanges();
    const std::uint64_t anyMoves = KCItem::AnyMoves();
    if (fresh && anyChanges == known.readAnyChanges && anyMoves == known.readAnyMoves &&
        ProductsStand(known.productProbes, known.scratch))
        return;
    const Probe* const first = known.probes.data();
    const Probe* const end = first + known.probes.size();
    const Probe* probe = first;
    while (fresh && probe != end && Unchanged(*probe, known.scratch))
        ++probe;
    known.readAnyChanges = anyChanges;
    known.readAnyMoves = anyMoves;
    if (fresh && probe == end)
        return;
    const std::size_t unchanged = static_cast<std::size_t>(probe - first);
    // Something moved: what moved is read again, and may still read the same.
    bool same = fresh;
    for (std::size_t i = unchanged; i < known.probes.size(); ++i)
        same = Read(known.items[i].look, fresh, known.probes[i], known.items[i].reading, known.scratch) && same;
    known.read = true;
    known.readAims = mAims.Generation();
    if (same)
        return;
    // The items' looks are made over those of the last time (their strings keep their room).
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
        const bool again = known.madeFrom[shown] == item;
        if (!again) {
            seen.name = item->Name();
            known.madeFrom[shown] = item;
            set.changed = true;
        }
        SeeItem(world, item, Know(world, known.items, i, item), mAims, known.scratch, again, seen, set);
        ++shown;
    }
    if (shown != items.size()) {
        items.resize(shown);
        set.changed = true;
    }
    known.madeFrom.resize(shown);
    if (set.changed || made.mItemsVersion == 0)
        made.mItemsVersion = NextVersion();
}

void CafeLook::MakePieces()
{
    mView.mLater.mPiecesDue = false;
    mView.mLater.mPiecesVersion = NextVersion();
    SeePieces(mKnown->screen ? mKnown->screen->GetMiniGame() : nullptr, mKnown->pieces, mView.mLater.mPieces);
}

SeenCafe SeeCafe(KCBoard_Game3& board, int step, PlaceAims& aims)
{
    CafeLook look(board, aims);
    return look.See(step);
}
