/*
 * Turns order templates read from the level file into product names appended to a visit. A
 * template holds a standing part and a sitting part; a part is a row of order lists, and each list
 * is a weighted set of product names. Every weight passes through ReadWeight, so none is negative.
 * A draw goes through template, part, list and choice in that order, each step taking RandomFloat
 * over the matching sum.
 */
#include "board/level/kc_order_template.h"

#include <cmath>

#include "board/level/client_visit.h"
#include "board/level/weighted_pick.h"
#include "engine/app/engine_log.h"
#include "engine/app/engine_utils.h"
#include "engine/xml/xml_access.h"

float ReadWeight(XmlNode element, const char* what)
{
    float prob = 0;
    XmlReadFloat(element, "prob", prob);
    // A NaN would pass the prob < 0 test alone; isfinite catches it, and infinities too.
    if (!std::isfinite(prob) || prob < 0) {
        LogMessage("WARNING: %s with a weight that is not a finite number >= 0: weight 0", what);
        return 0;
    }
    return prob;
}

void KCOrderList::Pick(ClientVisit& visit) const
{
    const float r = RandomFloat(0, sum);
    const int chosen = PickWeighted(orders, r, [](const KCOrderChoice& choice) { return choice.prob; });
    if (chosen >= 0)
        visit.AddProduct(orders[chosen].name);
}

void KCOrderPart::Load(XmlNode element)
{
    prob = ReadWeight(element, "order part");
    XmlForEachNode(element, "order_list", [this](XmlNode listElement) {
        KCOrderList list;
        list.prob = ReadWeight(listElement, "order_list");
        XmlForEachNode(listElement, "order", [&list](XmlNode orderElement) {
            KCOrderChoice choice{XmlReadText(orderElement, "name", kMaxLevelText), ReadWeight(orderElement, "order")};
            // The sums collect each weight as it is read, so zero weights add nothing.
            list.sum += choice.prob;
            list.orders.push_back(std::move(choice));
            return true;
        });
        sum += list.prob;
        lists.push_back(std::move(list));
        return true;
    });
}

void KCOrderPart::AddProducts(ClientVisit& visit) const
{
    // One draw over the lists' weights: each list it reaches into adds a product. The first list is always used,
    // also for a draw of exactly 0, so an order of a part with weight never comes out empty.
    float d = RandomFloat(0, sum);
    if (sum <= 0)
        return;
    // Example: list weights 2, 1 and 1 (sum 4) with d = 2.5: the first list picks and d becomes
    // 0.5, the second picks and d becomes -0.5, and the walk stops with two products.
    for (const KCOrderList& list : lists) {
        list.Pick(visit);
        d -= list.prob;
        if (d <= 0)
            break;
    }
}

void KCOrderTemplate::Load(XmlNode element)
{
    mName = XmlReadText(element, "name", kMaxLevelText);
    if (XmlNode stand = XmlSelectNode(element, "stand"))
        mStand.Load(stand);
    if (XmlNode sit = XmlSelectNode(element, "sit"))
        mSit.Load(sit);
}

void KCOrderTemplate::AddProducts(ClientVisit& visit) const
{
    const float a = RandomFloat(0, mStand.prob + mSit.prob);
    // Example: stand 3 and sit 1 give a in [0, 4], sitting only when a exceeds 3. With both
    // weights 0, a is 0 and the client only stands.
    const bool sitting = a > mStand.prob;
    // The standing part is always drawn, so a sitting order is the standing products followed by
    // the sitting ones.
    mStand.AddProducts(visit);
    if (sitting)
        mSit.AddProducts(visit);
}
