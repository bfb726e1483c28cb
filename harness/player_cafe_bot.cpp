#include "harness/player_cafe_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "cafe/products/product_codes.h"
#include "harness/cafe_harness.h"
#include "harness/greedy_cafe_bot.h"

namespace playerbot {

using namespace std::string_view_literals;

// The codes compared as views: a comparison with a view weighs the lengths first.
constexpr std::string_view kBrush = Product::kBrush;
constexpr std::string_view kSuper = Product::kSuper;

// Steps a click needs to reach the heroine: the board queues it in one update and she sets off in the next.
constexpr int kSettleSteps = 3;
// A place that refused a click is left alone this long.
constexpr float kRefusedSeconds = 2.0f;
// A dialog still up after its answer is answered again after this long.
constexpr float kButtonRetrySeconds = 2.0f;
constexpr float kPointerRetrySeconds = 4.0f;
// A working cook whose meter shows less than this share is washed before it breaks down (skilled players): two
// of its twelve points.
constexpr float kEarlyWashTidiness = 20.0f;
// Worth of a run by type (coin, happy, clean, speed, ice): money first, then calm clients.
constexpr float kRunWorth[] = {3.0f, 2.0f, 1.0f, 1.5f, 1.0f};

int Steps(float seconds)
{
    return static_cast<int>(std::lround(seconds / CafeHarness::kStepSeconds));
}

// What the tutorial's texts point at, dialog by dialog: the place a player clicks after reading it ("*" is the
// piece the text asks for: the one that glows).
struct Pointer {
    const char* dialog;
    const char* target;
};
constexpr Pointer kPointers[] = {
    {"tutorial1", "client_place01"},     {"tutorial3", "table01"},           {"tutorial4", "table02"},
    {"tutorial5", "table03"},            {"tutorial7", "table01"},           {"tutorial8", "client_place01"},
    {"tutorial10", "wash_stand"},        {"tutorial11", "table01"},          {"tutorial12", "client_place02"},
    {"tutorial14", "table02"},           {"tutorial15", "table03"},          {"tutorial16", "client_place02"},
    {"tutorial20a1", "table01"},         {"tutorial20a2", "table02"},        {"tutorial20a3", "table03"},
    {"tutorial20a4", "client_place01"},  {"tutorial20a5", "client_place02"}, {"tutorial20a6", "client_place03"},
    {"tutorial20a7", "client_sit_place02"}, {"tutorial20a8", "client_sit_place01"}, {"tutorial22", "*"},
};

const char* PointerOf(const std::string& dialog)
{
    for (const Pointer& pointer : kPointers) {
        if (dialog == pointer.dialog)
            return pointer.target;
    }
    return nullptr;
}

bool IsSingle(const std::string& code)
{
    return code.size() == 4 && code.compare(2, 2, "00") == 0;
}

// The singles a product is made of: itself, or the two halves of a combination.
std::vector<std::string> Parts(const std::string& code)
{
    if (IsSingle(code) || code.size() != 4)
        return {code};
    return {code.substr(0, 2) + "00", code.substr(2, 2) + "00"};
}

bool IsProductText(const std::string& text)
{
    return !text.empty() && text != "ready"sv && text != "think"sv && text != "scandal"sv;
}

bool AwaitsProduct(const SeenItem& item)
{
    return item.kind == "client" && item.active && !item.busy && IsProductText(item.text);
}

bool WaitsForOrder(const SeenItem& item)
{
    return item.kind == "client" && item.active && item.text == "ready"sv;
}

bool IsReadyCook(const SeenItem& item)
{
    return item.kind == "worker" && item.active && !item.busy;
}

bool IsIdleCook(const SeenItem& item)
{
    return item.kind == "worker" && !item.active;
}

bool IsWorkingCook(const SeenItem& item)
{
    return item.kind == "worker" && item.active && item.busy && item.text != "broken"sv;
}

bool IsMachine(const SeenItem& item)
{
    return item.kind == "supply" && item.product != kBrush;
}

bool Serves(const std::string& hand, const std::string& wanted)
{
    return !hand.empty() && (hand == wanted || hand == kSuper);
}

float Distance(Plix::Point a, Plix::Point b)
{
    return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y));
}

// Whether a cook on the board makes the product (one that broke down too, unless working ones are asked for). A
// half in hand joins only what is taken from a cook: a machine hands out into a free hand and never joins.
bool MadeByCook(const SeenCafe& view, const std::string& product, bool working = false)
{
    for (const SeenItem& item : view.Items()) {
        if (item.kind == "worker" && item.product == product && !(working && item.text == "broken"sv))
            return true;
    }
    return false;
}

// What the clients wait for, and what of it the hands already hold or half hold.
struct Needs {
    std::vector<std::string> wanted;
    // Singles still to fetch, by code.
    std::map<std::string, int> singles;
    // A hand holds what a waiting client takes, or a half that what a cook makes will join.
    bool useful[2] = {false, false};
};

Needs WorkOutNeeds(const SeenCafe& view, const std::string& primary, const std::string& secondary)
{
    Needs needs;
    for (const SeenItem& item : view.Items()) {
        if (AwaitsProduct(item))
            needs.wanted.push_back(item.text);
    }
    const std::string hands[2] = {primary, secondary};
    std::vector<bool> met(needs.wanted.size(), false);
    for (std::size_t w = 0; w < needs.wanted.size(); ++w) {
        for (int h = 0; h < 2 && !met[w]; ++h) {
            if (!needs.useful[h] && Serves(hands[h], needs.wanted[w]))
                met[w] = needs.useful[h] = true;
        }
    }
    for (std::size_t w = 0; w < needs.wanted.size(); ++w) {
        if (met[w])
            continue;
        std::vector<std::string> parts = Parts(needs.wanted[w]);
        // A half in hand counts when its partner comes from a cook: taken, the partner joins it. Then the partner
        // is still to fetch, also when the other hand holds one (two halves in hand never join), and that one is
        // kept for the cook's to join instead.
        for (int h = 0; h < 2 && parts.size() == 2; ++h) {
            const auto half = std::find(parts.begin(), parts.end(), hands[h]);
            if (needs.useful[h] || half == parts.end())
                continue;
            const std::string partner = half == parts.begin() ? parts[1] : parts[0];
            if (!MadeByCook(view, partner))
                continue;
            needs.useful[h] = true;
            if (hands[1 - h] == partner)
                needs.useful[1 - h] = true;
            parts = {partner};
        }
        for (const std::string& part : parts)
            ++needs.singles[part];
    }
    return needs;
}

bool Wanted(const Needs& needs, const std::string& product)
{
    return std::find(needs.wanted.begin(), needs.wanted.end(), product) != needs.wanted.end();
}

// The game's hand rule for a product taken from a cook, as a player learns it: a wanted combination first, then a
// free hand, then any combination. Whether it is taken, and the hands after.
bool TakeInHands(std::string& primary, std::string& secondary, const std::string& p, const Needs& needs)
{
    for (int pass = 0; pass < 2; ++pass) {
        const bool lastResort = pass == 1;
        if (primary.empty()) {
            primary = p;
            return true;
        }
        if (CanJoinProducts(primary, p) && (lastResort || Wanted(needs, JoinProducts(primary, p)))) {
            primary = JoinProducts(primary, p);
            return true;
        }
        if (!lastResort && secondary.empty()) {
            secondary = p;
            return true;
        }
        if (!secondary.empty() && CanJoinProducts(secondary, p) &&
            (lastResort || Wanted(needs, JoinProducts(secondary, p)))) {
            secondary = JoinProducts(secondary, p);
            return true;
        }
    }
    return false;
}

// Whether fetching p from a cook helps: wanted, it lands in a hand where it is of use (it makes a wanted
// combination, or a client takes it, or a half the cooks' partner will join: not a half whose partner only a
// machine hands out, which must be in hand first).
bool WorthFetching(const SeenCafe& view, const Needs& needs, const std::string& p)
{
    const auto need = needs.singles.find(p);
    if (need == needs.singles.end() || need->second <= 0)
        return false;
    std::string primary = view.primary;
    std::string secondary = view.secondary;
    if (!TakeInHands(primary, secondary, p, needs))
        return false;
    const int changed = primary != view.primary ? 0 : 1;
    return WorkOutNeeds(view, primary, secondary).useful[changed];
}

// Whether what the hands hold can still come to something without a free hand: it serves a waiting client, or
// it is a half whose partner a cook that has not broken down makes.
bool HandsCanProgress(const SeenCafe& view, const Needs& needs)
{
    for (const std::string& hand : {view.primary, view.secondary}) {
        for (const std::string& wanted : needs.wanted) {
            if (Serves(hand, wanted))
                return true;
            const std::vector<std::string> parts = Parts(wanted);
            if (parts.size() != 2 || (hand != parts[0] && hand != parts[1]))
                continue;
            if (MadeByCook(view, hand == parts[0] ? parts[1] : parts[0], true))
                return true;
        }
    }
    return false;
}

}  // namespace playerbot


PlayerStyle PlayerStyle::Skilled()
{
    PlayerStyle style;
    style.name = "skilled";
    style.reactionMin = 0.15f;
    style.reactionMax = 0.35f;
    style.wrongClickChance = 0.0f;
    style.aimSpread = 4.0f;
    style.picksBest = true;
    style.cooksFirst = true;
    style.washesEarly = true;
    style.rowAttention = 1.0f;
    style.choosesRun = true;
    return style;
}

PlayerStyle PlayerStyle::Casual()
{
    PlayerStyle style;
    style.name = "casual";
    style.reactionMin = 0.6f;
    style.reactionMax = 1.4f;
    style.wrongClickChance = 0.06f;
    style.aimSpread = 8.0f;
    style.picksBest = false;
    style.cooksFirst = false;
    style.washesEarly = false;
    style.rowAttention = 0.5f;
    style.choosesRun = false;
    return style;
}

bool PlayerStyle::ByName(const std::string& name, PlayerStyle& style)
{
    if (name == "skilled")
        style = Skilled();
    else if (name == "casual")
        style = Casual();
    else
        return false;
    return true;
}

PlayerCafeBot::PlayerCafeBot(PlayerStyle style, std::uint32_t seed) : mStyle(std::move(style)), mRandom(seed) {}

int PlayerCafeBot::ReactionSteps()
{
    using namespace playerbot;
    std::uniform_real_distribution<float> seconds(mStyle.reactionMin, std::max(mStyle.reactionMin, mStyle.reactionMax));
    return std::max(1, Steps(seconds(mRandom)));
}

bool PlayerCafeBot::HeroineFree(const SeenCafe& view) const
{
    using namespace playerbot;
    return !view.heroineBusy && view.clicksPending == 0 && view.step - mLastPickStep >= kSettleSteps;
}

bool PlayerCafeBot::Blocked(const std::string& name, int step) const
{
    const auto found = mBlockedUntil.find(name);
    return found != mBlockedUntil.end() && step < found->second;
}

void PlayerCafeBot::NoteRefusals(const SeenCafe& view)
{
    using namespace playerbot;
    if (!mCheckRefusal || view.step - mLastPickStep < kSettleSteps)
        return;
    mCheckRefusal = false;
    // Nothing moved, nothing waits and the hands are as they were: the game did not take the click.
    const bool still = !view.heroineBusy && view.clicksPending == 0 && view.heroineAt.x == mLastAt.x &&
                       view.heroineAt.y == mLastAt.y && view.primary + "|" + view.secondary == mLastHands;
    if (still) {
        mBlockedUntil[mLastPick] = view.step + Steps(kRefusedSeconds);
        ++mRefusals;
    }
}

bool PlayerCafeBot::ChooseOnBoardKept(const SeenCafe& view, Intent& intent)
{
    // The choice is the items', the hands', the style's and the refusals' alone: kept while they stand and no
    // place's refusal began or ran out since the last time. While the heroine waits for a click, the board she
    // sees often stands still for many steps. Items that carry a number are the same while it is; others are
    // compared, at a fraction of the choice's cost.
    const std::uint64_t version = view.ItemsVersion();
    bool kept = mChoice.valid && mRefusals == mChoice.refusals && view.heroineAt == mChoice.heroineAt &&
                view.primary == mChoice.primary && view.secondary == mChoice.secondary &&
                (version != 0 ? version == mChoice.itemsVersion
                              : mChoice.itemsVersion == 0 && view.Items() == mChoice.items);
    for (auto it = mBlockedUntil.begin(); kept && it != mBlockedUntil.end(); ++it)
        kept = (mChoice.step < it->second) == (view.step < it->second);
    if (!kept) {
        mChoice.valid = true;
        mChoice.refusals = mRefusals;
        mChoice.heroineAt = view.heroineAt;
        mChoice.primary = view.primary;
        mChoice.secondary = view.secondary;
        mChoice.itemsVersion = version;
        if (version == 0)
            mChoice.items = view.Items();
        else
            mChoice.items.clear();
        mChoice.intent = intent;
        mChoice.wants = ChooseOnBoard(view, mChoice.intent);
    }
    mChoice.step = view.step;
    if (mChoice.wants)
        intent = mChoice.intent;
    return mChoice.wants;
}

const SeenItem* PlayerCafeBot::Pick(const SeenCafe& view, const std::vector<const SeenItem*>& candidates,
                                    bool byPatience) const
{
    using namespace playerbot;
    if (candidates.empty())
        return nullptr;
    if (!mStyle.picksBest && !byPatience)
        return candidates.front();
    const SeenItem* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const SeenItem* item : candidates) {
        // A skilled player weighs the walk; for clients their patience (a red face is seen by all) counts more.
        float score = mStyle.picksBest ? Distance(view.heroineAt, item->position) : 0.0f;
        if (byPatience && item->HasMeter())
            score += item->MeterPercent() * 20.0f;
        if (score < bestScore) {
            bestScore = score;
            best = item;
        }
    }
    return best;
}

std::string PlayerCafeBot::Stray(const SeenCafe& view, const std::string& name)
{
    using namespace playerbot;
    const SeenItem* meant = view.Find(name);
    if (!meant || !meant->clickable)
        return name;
    const SeenItem* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const SeenItem& item : view.Items()) {
        if (!item.clickable || item.name == name)
            continue;
        const float distance = Distance(meant->aim, item.aim);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &item;
        }
    }
    return nearest ? nearest->name : name;
}

bool PlayerCafeBot::ReadDialogs(const SeenCafe& view, Intent& intent)
{
    using namespace playerbot;
    // The newest dialog that points somewhere, else one with a button to press.
    for (auto dialog = view.dialogs.rbegin(); dialog != view.dialogs.rend(); ++dialog) {
        const char* target = PointerOf(dialog->name);
        if (!target)
            continue;
        if (dialog->name == mLastDialog && view.step - mLastDialogStep < Steps(kPointerRetrySeconds))
            return false;
        if (std::string(target) == "*") {
            for (std::size_t i = 0; i < view.Pieces().size(); ++i) {
                if (view.Pieces()[i].clickable) {
                    intent.click = CafeClick::MiniGamePiece(static_cast<int>(i) + 1);
                    intent.dialog = dialog->name;
                    return true;
                }
            }
            return false;
        }
        // One thing at a time, as the tutorial means it: the next place once the heroine is done with the last.
        if (!HeroineFree(view))
            return false;
        intent.click = CafeClick::PickItem(target);
        intent.dialog = dialog->name;
        return true;
    }
    for (auto dialog = view.dialogs.rbegin(); dialog != view.dialogs.rend(); ++dialog) {
        if (!dialog->hasButton)
            continue;
        if (dialog->name == mLastDialog && view.step - mLastDialogStep < Steps(kButtonRetrySeconds))
            continue;
        intent.click = CafeClick::PressButton(dialog->name);
        intent.dialog = dialog->name;
        return true;
    }
    return false;
}

bool PlayerCafeBot::ChoosePieceKept(const SeenCafe& view, Intent& intent)
{
    // The choice is the row's alone: kept while the row carries the number it was worked out from.
    if (view.piecesMoving)
        return false;
    const std::uint64_t version = view.PiecesVersion();
    if (version == 0 || version != mPieceChoice.version) {
        mPieceChoice.version = version;
        mPieceChoice.intent = intent;
        mPieceChoice.wants = ChoosePiece(view, mPieceChoice.intent);
    }
    if (mPieceChoice.wants)
        intent = mPieceChoice.intent;
    return mPieceChoice.wants;
}

bool PlayerCafeBot::ChoosePiece(const SeenCafe& view, Intent& intent)
{
    using namespace playerbot;
    if (view.piecesMoving)
        return false;
    const std::vector<SeenPiece>& row = view.Pieces();
    float bestWorth = 0.0f;
    int best = -1;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i].clickable)
            continue;
        // The row with this piece gone: the pieces either side of the gap meet.
        if (i == 0 || i + 1 >= row.size() || row[i - 1].type != row[i + 1].type)
            continue;
        const int type = row[i - 1].type;
        int length = 0;
        for (std::size_t j = i; j-- > 0 && row[j].type == type;)
            ++length;
        for (std::size_t j = i + 1; j < row.size() && row[j].type == type; ++j)
            ++length;
        if (length < 3)
            continue;
        const float worth = kRunWorth[std::clamp(type, 0, 4)] * static_cast<float>(length);
        if (!mStyle.choosesRun) {
            best = static_cast<int>(i);
            break;
        }
        if (worth > bestWorth) {
            bestWorth = worth;
            best = static_cast<int>(i);
        }
    }
    if (best < 0)
        return false;
    intent.click = CafeClick::MiniGamePiece(best + 1);
    return true;
}

bool PlayerCafeBot::ChooseOnBoard(const SeenCafe& view, Intent& intent)
{
    using namespace playerbot;
    const Needs needs = WorkOutNeeds(view, view.primary, view.secondary);
    const bool freeHand = view.primary.empty() || view.secondary.empty();
    const bool holdsBrush = view.primary == kBrush || view.secondary == kBrush;
    // What is clicked for an item: a client's or cook's place, else the item itself.
    auto clickName = [](const SeenItem& item) {
        const std::string place = GreedyCafeBot::PlaceOf(item.name);
        return place.empty() ? item.name : place;
    };
    auto usable = [&](const SeenItem& item) { return !Blocked(clickName(item), view.step); };
    auto choose = [&](const SeenItem* item) {
        if (!item)
            return false;
        intent.click = CafeClick::PickItem(clickName(*item));
        intent.needsHeroine = true;
        return true;
    };
    auto collect = [&](auto&& test) {
        std::vector<const SeenItem*> found;
        for (const SeenItem& item : view.Items()) {
            if (test(item) && usable(item))
                found.push_back(&item);
        }
        return found;
    };

    // The clients whose meter wears the VIP's smile: losing one loses the day, so they come first.
    std::vector<std::string> vips;
    for (const SeenItem& item : view.Items()) {
        if (item.kind == "indicator" && item.name.starts_with("status_hp_"sv) && item.icon.starts_with("vip_"sv))
            vips.push_back(item.name.substr(10));
    }
    auto clientFirst = [&](std::vector<const SeenItem*> clients) {
        std::vector<const SeenItem*> important;
        for (const SeenItem* client : clients) {
            if (std::find(vips.begin(), vips.end(), client->name) != vips.end())
                important.push_back(client);
        }
        return Pick(view, important.empty() ? clients : important, true);
    };
    // How pressing a product is: the lowest patience among the clients waiting for something made of it (a
    // VIP's counts as none left).
    std::map<std::string, float> urgency;
    for (const SeenItem& item : view.Items()) {
        if (!AwaitsProduct(item))
            continue;
        const bool vip = std::find(vips.begin(), vips.end(), item.name) != vips.end();
        const float patience = vip ? -100.0f : item.MeterPercent();
        for (const std::string& part : Parts(item.text)) {
            auto found = urgency.find(part);
            if (found == urgency.end() || patience < found->second)
                urgency[part] = patience;
        }
    }
    // The station whose product the most impatient client waits for; a skilled player weighs the walk too.
    auto mostUrgent = [&](const std::vector<const SeenItem*>& stations) -> const SeenItem* {
        const SeenItem* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (const SeenItem* station : stations) {
            const auto found = urgency.find(station->product);
            float score = (found == urgency.end() ? 100.0f : found->second) * 20.0f;
            if (mStyle.picksBest)
                score += Distance(view.heroineAt, station->position);
            if (score < bestScore) {
                bestScore = score;
                best = station;
            }
        }
        return best;
    };
    // Serve what the hands hold.
    auto serve = [&] {
        return choose(clientFirst(collect([&](const SeenItem& item) {
            return AwaitsProduct(item) && (Serves(view.primary, item.text) || Serves(view.secondary, item.text));
        })));
    };
    // A broken workplace: the brush to it, or the brush first.
    auto wash = [&] {
        const std::vector<const SeenItem*> broken =
            collect([](const SeenItem& item) { return item.kind == "worker" && item.text == "broken"sv; });
        if (broken.empty())
            return false;
        if (holdsBrush)
            return choose(Pick(view, broken, false));
        if (!freeHand)
            return false;
        return choose(Pick(view, collect([](const SeenItem& item) {
            return item.kind == "supply" && item.product == kBrush;
        }), false));
    };
    // Cooks for what is wanted and neither lies ready nor is being made.
    auto startCooks = [&] {
        std::map<std::string, int> coming;
        for (const SeenItem& item : view.Items()) {
            if (IsReadyCook(item) || IsWorkingCook(item) || (item.kind == "worker" && item.text == "broken"sv))
                ++coming[item.product];
        }
        return choose(mostUrgent(collect([&](const SeenItem& item) {
            if (!IsIdleCook(item))
                return false;
            const auto need = needs.singles.find(item.product);
            return need != needs.singles.end() && need->second > coming[item.product];
        })));
    };
    auto takeOrders = [&] { return choose(clientFirst(collect(WaitsForOrder))); };
    // Products that lie ready and are wanted, from a cook or a machine.
    auto fetch = [&] {
        return choose(mostUrgent(collect([&](const SeenItem& item) {
            if (IsReadyCook(item))
                return WorthFetching(view, needs, item.product);
            if (IsMachine(item) && item.active && freeHand) {
                const auto need = needs.singles.find(item.product);
                return need != needs.singles.end() && need->second > 0;
            }
            return false;
        })));
    };
    auto trash = [&](bool onlyWhenBlocking) {
        const bool secondUseless = !view.secondary.empty() && !needs.useful[1];
        const bool firstUseless = view.secondary.empty() && !view.primary.empty() && !needs.useful[0];
        const bool blocking = !freeHand && secondUseless;
        if (onlyWhenBlocking ? !blocking : !(secondUseless || firstUseless))
            return false;
        if (holdsBrush)
            return false;
        return choose(Pick(view, collect([](const SeenItem& item) { return item.kind == "trash"; }), false));
    };
    // Full hands that can come to nothing while clients wait: a hand is freed at the bin, which takes the second
    // hand (the only loss that frees one).
    auto freeAHand = [&] {
        if (freeHand || holdsBrush || needs.wanted.empty() || HandsCanProgress(view, needs))
            return false;
        return choose(Pick(view, collect([](const SeenItem& item) { return item.kind == "trash"; }), false));
    };
    // The brush to a cook who needs it soon (early), or to the most untidy one (to free the hand).
    auto useBrush = [&](bool early) {
        const SeenItem* target = nullptr;
        for (const SeenItem& item : view.Items()) {
            if (item.kind != "worker" || !item.HasMeter() || !usable(item))
                continue;
            if (early && !(IsWorkingCook(item) && item.MeterPercent() < kEarlyWashTidiness))
                continue;
            if (!target || item.MeterPercent() < target->MeterPercent())
                target = &item;
        }
        if (!target)
            return false;
        if (holdsBrush)
            return choose(target);
        if (!early || !freeHand)
            return false;
        return choose(Pick(view, collect([](const SeenItem& item) {
            return item.kind == "supply" && item.product == kBrush;
        }), false));
    };

    if (mStyle.cooksFirst) {
        return serve() || wash() || startCooks() || takeOrders() || fetch() || trash(true) || freeAHand() ||
               (mStyle.washesEarly && useBrush(true)) || (holdsBrush && useBrush(false)) || trash(false);
    }
    return serve() || takeOrders() || startCooks() || fetch() || wash() || trash(true) || freeAHand() ||
           (holdsBrush && useBrush(false)) || trash(false);
}

std::optional<CafeClick> PlayerCafeBot::Aim(const SeenCafe& view, const CafeClick& click)
{
    switch (click.kind) {
    case CafeClick::Kind::Pick: {
        const SeenItem* place = view.Find(click.name);
        if (!place || !place->clickable)
            return std::nullopt;
        // Around the middle, never beyond what of the place takes the click.
        const float spread = std::min(mStyle.aimSpread, static_cast<float>(place->reach));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const float radius = spread * std::sqrt(unit(mRandom));
        const float angle = 6.2831853f * unit(mRandom);
        return CafeClick::At(place->aim.x + static_cast<int>(std::lround(radius * std::cos(angle))),
                             place->aim.y + static_cast<int>(std::lround(radius * std::sin(angle))));
    }
    case CafeClick::Kind::Piece: {
        const std::size_t n = static_cast<std::size_t>(click.x);
        if (n < 1 || n > view.Pieces().size())
            return std::nullopt;
        return CafeClick::At(view.Pieces()[n - 1].at.x, view.Pieces()[n - 1].at.y);
    }
    case CafeClick::Kind::Press:
        for (const SeenDialog& dialog : view.dialogs) {
            if (dialog.name == click.name && dialog.hasButton)
                return CafeClick::At(dialog.button.x, dialog.button.y);
        }
        return std::nullopt;
    case CafeClick::Kind::Point:
        return click;
    case CafeClick::Kind::Cancel:
        break;
    }
    return std::nullopt;
}

const SeenCafe& PlayerCafeBot::WithOrders(const SeenCafe& view)
{
    using namespace playerbot;
    // The orders follow the clients' bubbles alone: while those show what they showed, the orders and the
    // scandals stand as they were.
    const std::uint64_t bubbles = view.BubblesVersion();
    if (bubbles == 0 || bubbles != mOrdersBubbles) {
        mOrdersBubbles = bubbles;
        mScandal = false;
        for (const SeenItem& item : view.Items()) {
            if (item.kind != "client")
                continue;
            const auto order = FindOrder(item.name);
            if (item.active && item.text == "scandal"sv) {
                mScandal = mScandal || order != mOrders.end();
            } else if (item.active && IsProductText(item.text)) {
                if (order == mOrders.end())
                    mOrders.emplace_back(item.name, item.text);
                else if (order->second != item.text)
                    order->second = item.text;
            } else if (order != mOrders.end()) {
                mOrders.erase(order);
            }
        }
    }
    if (!mScandal)
        return view;
    mRemembered = view;
    for (SeenItem& item : mRemembered.Items()) {
        const auto order = FindOrder(item.name);
        if (item.kind == "client" && item.active && item.text == "scandal"sv && order != mOrders.end())
            item.text = order->second;
    }
    return mRemembered;
}

std::vector<std::pair<std::string, std::string>>::iterator PlayerCafeBot::FindOrder(const std::string& client)
{
    return std::find_if(mOrders.begin(), mOrders.end(), [&](const auto& order) { return order.first == client; });
}

std::optional<CafeClick> PlayerCafeBot::Decide(const SeenCafe& seen)
{
    const SeenCafe& view = WithOrders(seen);
    NoteRefusals(view);

    // The mini-game's row, watched beside the board; a click there takes the step, and a board click that is due
    // waits for the next.
    Intent piece;
    if (ChoosePieceKept(view, piece)) {
        if (mRowDueStep < 0) {
            mRowDueStep = view.step + ReactionSteps();
        } else if (view.step >= mRowDueStep) {
            std::uniform_real_distribution<float> look(0.0f, 1.0f);
            if (look(mRandom) < mStyle.rowAttention) {
                mRowDueStep = -1;
                if (std::optional<CafeClick> click = Aim(view, piece.click))
                    return click;
            } else {
                mRowDueStep = view.step + ReactionSteps();
            }
        }
    } else {
        mRowDueStep = -1;
    }

    Intent intent;
    const bool wants = ReadDialogs(view, intent) || (HeroineFree(view) && ChooseOnBoardKept(view, intent));
    if (!wants) {
        mBoardDueStep = -1;
        return std::nullopt;
    }
    if (mBoardDueStep < 0) {
        mBoardDueStep = view.step + ReactionSteps();
        return std::nullopt;
    }
    if (view.step < mBoardDueStep)
        return std::nullopt;
    mBoardDueStep = -1;

    CafeClick click = intent.click;
    if (!intent.dialog.empty()) {
        mLastDialog = intent.dialog;
        mLastDialogStep = view.step;
    }
    if (click.kind == CafeClick::Kind::Pick) {
        if (intent.needsHeroine && mStyle.wrongClickChance > 0.0f) {
            std::uniform_real_distribution<float> slip(0.0f, 1.0f);
            if (slip(mRandom) < mStyle.wrongClickChance)
                click.name = Stray(view, click.name);
        }
        mLastPick = click.name;
        mLastPickStep = view.step;
        mLastHands = view.primary + "|" + view.secondary;
        mLastAt = view.heroineAt;
        mCheckRefusal = true;
    }
    return Aim(view, click);
}
