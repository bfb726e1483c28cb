/*
 * Keeps the arrivals of a level per kind, client or family, and issues them against the queue's
 * own clock. Load reads the level's events_queue in the mode set beforehand. The fixed list stores
 * every visit in file order, and a per-kind cursor marks the next one. The generator reads order
 * templates, then stages whose arrival templates point at those orders, and keeps one drawn
 * arrival per kind. Callers move the clock with AdvanceTime, ask for due or earliest arrivals, and
 * issue them with Pop, PopEarliest or PopAhead; in generator mode each issue draws the kind's next
 * arrival from the current stage, and NextDay moves through the stages and their money targets.
 */
#include "board/level/kc_event_queue.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "board/level/weighted_pick.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_random.h"
#include "engine/app/engine_utils.h"
#include "engine/xml/xml_access.h"

namespace {

// The loop indexes kNames by slot, so kMaxPersons must stay at most four, the number of names
// listed.
void ReadPersons(XmlNode element, std::array<std::string, ClientVisit::kMaxPersons>& persons)
{
    static constexpr const char* kNames[] = {"person1", "person2", "person3", "person4"};
    for (int i = 0; i < ClientVisit::kMaxPersons; ++i)
        persons[i] = XmlReadText(element, kNames[i], kMaxLevelText);
}

// Clamps a wide result into the int32 range instead of letting it wrap: 2 * 2,000,000,000 - 0 =
// 4,000,000,000 comes out as 2,147,483,647.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Nothing is read when the level has no events_queue or the mode is neither kFixedList nor
// kGenerator, so SetMode must come first.
void KCEventQueue::Load(XmlNode level)
{
    XmlNode queue = XmlSelectNode(level, "events_queue");
    if (!queue)
        return;
    if (mMode == kFixedList)
        LoadEventList(queue);
    else if (mMode == kGenerator)
        LoadGenerator(queue);
}

void KCEventQueue::LoadEventList(XmlNode queue)
{
    // Each kind's list keeps file order and Front looks only at the cursor, so a time_point that
    // is earlier in time but later in the file waits behind those before it of its kind.
    XmlForEachNode(queue, "time_point", [this](XmlNode element) {
        auto visit = std::make_shared<ClientVisit>();
        XmlReadFloat(element, "time", visit->time);
        if (!std::isfinite(visit->time)) {
            // It would never fall due and would hold back every later arrival of its kind.
            LogMessage("WARNING: time_point without a finite time: not queued");
            return true;
        }
        XmlReadBool(element, "isVip", visit->vip);
        visit->type = XmlReadText(element, "type", kMaxLevelText);
        ReadPersons(element, visit->persons);
        XmlForEachNode(element, "param", [&visit](XmlNode param) {
            visit->AddProduct(XmlReadText(param, "name", kMaxLevelText));
            return true;
        });
        // A type other than "client" or "family" is read in full and then dropped without a log
        // line.
        if (visit->type == "client")
            mArrivals[kClient].push_back(std::move(visit));
        else if (visit->type == "family")
            mArrivals[kFamily].push_back(std::move(visit));
        return true;
    });
}

void KCEventQueue::LoadGenerator(XmlNode queue)
{
    // Order templates are read before the stages because LoadStage resolves each arrival's
    // order_template name against them; on a duplicate name try_emplace keeps the first.
    XmlForEachNode(queue, "templates/order_template", [this](XmlNode element) {
        auto order = std::make_unique<KCOrderTemplate>();
        order->Load(element);
        const std::string name = order->GetName();
        mOrderTemplates.try_emplace(name, std::move(order));
        return true;
    });
    XmlForEachNode(queue, "stages/stage", [this](XmlNode element) {
        LoadStage(element);
        return true;
    });
    // The stage index is set before SpawnRandom so the first draws use the first stage's
    // templates.
    mStage = 0;
    // A new sequence of arrivals for every play. The level's random source decides what the seed means: tests
    // put a seeded or scripted one in place of the engine's own generator.
    SeedEngineRandom(NextPlaySeed());
    EngineRandom();
    // With n = 2 and no callback both kinds are popped, and each Pop in this mode runs Generate,
    // so every kind the first stage has weighted templates for starts with one pending arrival.
    SpawnRandom(2);
    mPreviousTarget = 0;
    // A previous target of 0 and the first stage's points are the starting pair that NextDay
    // extrapolates from once the stages run out.
    mDayTarget = mStages.empty() ? 0 : mStages.front().points;
}

void KCEventQueue::LoadStage(XmlNode element)
{
    KCEventStage stage;
    XmlReadInt(element, "points", stage.points);
    XmlForEachNode(element, "time_point_template", [this, &stage](XmlNode templateElement) {
        KCArrivalTemplate arrival;
        arrival.prob = ReadWeight(templateElement, "time_point_template");
        arrival.type = XmlReadText(templateElement, "type", kMaxLevelText);
        ReadPersons(templateElement, arrival.persons);
        if (arrival.persons[0].empty())
            LogMessage("WARNING: Client skin not defined!");
        XmlReadFloat(templateElement, "time_min", arrival.timeMin);
        XmlReadFloat(templateElement, "time_max", arrival.timeMax);
        if (!std::isfinite(arrival.timeMin) || !std::isfinite(arrival.timeMax)) {
            LogMessage("WARNING: time_point_template without finite times: not used");
            return true;
        }
        const std::string orderName = XmlReadText(templateElement, "order_template", kMaxLevelText);
        const auto order = mOrderTemplates.find(orderName);
        if (order == mOrderTemplates.end()) {
            LogMessage("WARNING: time_point_template names no known order_template <%s>: not used",
                       orderName.c_str());
            return true;
        }
        arrival.order = order->second.get();
        // Any type but "family", an empty one included, is filed as a client template.
        const int kind = arrival.type == "family" ? kFamily : kClient;
        // Only templates that passed the checks above add their weight, so the sums match what
        // Generate can pick. Example: client weights 2 and 3 and a family weight 1 give sums 5 and
        // 1 and a total of 6.
        stage.sums[kind] += arrival.prob;
        stage.templates[kind].push_back(std::move(arrival));
        return true;
    });
    stage.total = stage.sums[kClient] + stage.sums[kFamily];
    mStages.push_back(std::move(stage));
}

const ClientVisitPtr* KCEventQueue::Front(int kind) const
{
    // In generator mode the cursor stays 0 and the vector holds at most the one pending arrival.
    if (!ValidKind(kind) || mCursor[kind] >= mArrivals[kind].size())
        return nullptr;
    return &mArrivals[kind][mCursor[kind]];
}

ClientVisitPtr KCEventQueue::PeekDue(int kind) const
{
    const ClientVisitPtr* due = DueFront(kind);
    return due ? *due : nullptr;
}

const ClientVisitPtr* KCEventQueue::DueFront(int kind) const
{
    const ClientVisitPtr* front = Front(kind);
    // Due means its time is not after the clock: a visit at 12.0 is due once the clock reaches
    // 12.0.
    return front && (*front)->time <= mClock ? front : nullptr;
}

bool KCEventQueue::IsKindDone(int kind) const
{
    return Front(kind) == nullptr;
}

void KCEventQueue::Pop(int kind)
{
    if (!ValidKind(kind))
        return;
    if (mMode == kGenerator) {
        Generate(kind);
        return;
    }
    // Past the end of the list a Pop changes nothing, so the issued count never exceeds the list
    // size.
    if (mCursor[kind] < mArrivals[kind].size()) {
        ++mCursor[kind];
        ++mIssued[kind];
    }
}

ClientVisitPtr KCEventQueue::PopEarliest()
{
    int kind = kClient;
    // The copy taken here keeps the record alive after Pop, which in generator mode clears the
    // kind's vector.
    ClientVisitPtr visit = PeekEarliest(kind);
    if (!visit)
        return nullptr;
    mClock = visit->time;
    Pop(kind);
    return visit;
}

ClientVisitPtr KCEventQueue::PeekEarliest(int& kind, unsigned kinds) const
{
    // Kinds left out of the mask are treated as having nothing left.
    const ClientVisitPtr* client = (kinds & (1u << kClient)) ? Front(kClient) : nullptr;
    const ClientVisitPtr* family = (kinds & (1u << kFamily)) ? Front(kFamily) : nullptr;
    // Equal times go to the family: a client at 5.0 and a family at 5.0 give kFamily.
    if (client && family)
        kind = (*family)->time <= (*client)->time ? kFamily : kClient;
    else if (client || family)
        kind = client ? kClient : kFamily;
    else
        return nullptr;
    return kind == kClient ? *client : *family;
}

void KCEventQueue::PopAhead(int kind)
{
    const ClientVisitPtr* front = Front(kind);
    if (!front)
        return;
    // Taking the larger value means an arrival that is already overdue leaves the clock where it
    // is.
    mClock = std::max(mClock, (*front)->time);
    Pop(kind);
}

const KCEventStage* KCEventQueue::CurrentStage() const
{
    return mStage < mStages.size() ? &mStages[mStage] : nullptr;
}

void KCEventQueue::Generate(int kind)
{
    // The record itself stays with whoever took it.
    mArrivals[kind].clear();
    // The cursor goes back to 0 because the vector is rebuilt with at most one entry.
    mCursor[kind] = 0;
    const KCEventStage* stage = CurrentStage();
    if (!stage)
        return;
    const std::vector<KCArrivalTemplate>& templates = stage->templates[kind];
    const float r = RandomFloat(0, stage->sums[kind]);
    // Example: template weights 1 and 3 and r = 2.5: the first band fails because 1 is not above
    // 2.5, r drops to 1.5, and 3 is above it, so index 1 is chosen.
    const int chosen = PickWeighted(templates, r, [](const KCArrivalTemplate& t) { return t.prob; });
    // A stage without weighted templates of this kind brings none of it until a stage with some comes.
    if (chosen < 0)
        return;
    const KCArrivalTemplate& arrival = templates[chosen];
    auto visit = std::make_shared<ClientVisit>();
    visit->type = arrival.type;
    visit->persons = arrival.persons;
    visit->time = RandomFloat(arrival.timeMin, arrival.timeMax);
    arrival.order->AddProducts(*visit);
    // The template's times are delays from the moment of drawing: timeMin 3 and timeMax 5 drawn at
    // clock 100 give a due time between 103 and 105.
    visit->time += mClock;
    mArrivals[kind].push_back(std::move(visit));
}

void KCEventQueue::SpawnRandom(int n, const SpawnCallback& spawn)
{
    const KCEventStage* stage = CurrentStage();
    // Without a stage the total and the sums are 0, no band matches in the first loop, and the
    // second loop offers only the client.
    const float total = stage ? stage->total : 0.0f;
    float r = RandomFloat(0, total);
    LogMessage("Event_rand = %f", r);
    auto offer = [&](int kind) {
        if (spawn)
            spawn(kind);
        else
            Pop(kind);
    };
    // A draw of exactly the total passes both kinds: the family then counts as the drawn one.
    int drawn = kFamily;
    // Walks the kinds' bands of the stage total. Example: sums 3 (client) and 1 (family) with r =
    // 3.5: the client's 3 is not above 3.5, r drops to 0.5, and the family's 1 is above it, so the
    // family is drawn.
    for (int kind = 0; kind < kKinds; ++kind) {
        const float sum = stage ? stage->sums[kind] : 0.0f;
        if (sum > r) {
            drawn = kind;
            offer(kind);
            break;
        }
        r -= sum;
    }
    // Every other kind is offered next, one for each unit of n above 1: n = 1 offers only the
    // drawn kind, and n = 2 with two kinds offers both.
    for (int kind = 0; kind < kKinds && n > 1; ++kind) {
        if (kind == drawn)
            continue;
        offer(kind);
        --n;
    }
}

float KCEventQueue::GetProgress() const
{
    const std::size_t total = mArrivals[kClient].size() + mArrivals[kFamily].size();
    if (total == 0)
        return 0;
    int issued = 0;
    // Only kinds with a list count. In generator mode Pop never raises mIssued, so the result
    // stays 0 there. Example: 4 clients and 2 families with 3 and 1 issued give 4 / 6.
    for (int kind = 0; kind < kKinds; ++kind) {
        if (!mArrivals[kind].empty())
            issued += mIssued[kind];
    }
    return static_cast<float>(issued) / static_cast<float>(total);
}

void KCEventQueue::NextDay()
{
    if (mStage + 1 < mStages.size()) {
        ++mStage;
        mPreviousTarget = mDayTarget;
        mDayTarget = mStages[mStage].points;
        // A kind the earlier stages had no templates for starts arriving with this stage.
        for (int kind = 0; kind < kKinds; ++kind) {
            // A kind that still holds a pending arrival keeps the one drawn from the earlier
            // stage; only empty kinds draw from the new stage.
            if (mMode == kGenerator && mArrivals[kind].empty())
                Generate(kind);
        }
        return;
    }
    const int32_t oldPrevious = mPreviousTarget;
    mPreviousTarget = mDayTarget;
    // Continues linearly from the last two targets: a previous 100 and a day 150 give 200, then
    // 250.
    mDayTarget = Saturate(2 * static_cast<int64_t>(mDayTarget) - oldPrevious);
}

void KCEventQueue::Reset()
{
    mClock = 0;
    // Arrivals and stages are kept, so a fixed list is issued again from its first entry.
    mCursor = {0, 0};
    mIssued = {0, 0};
    mStage = 0;
}

void KCEventQueue::Clear()
{
    // Stage templates hold raw pointers into mOrderTemplates, so both are cleared together.
    mOrderTemplates.clear();
    for (auto& arrivals : mArrivals)
        arrivals.clear();
    mStages.clear();
    Reset();
}
