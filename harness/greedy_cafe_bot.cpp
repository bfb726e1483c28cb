#include "harness/greedy_cafe_bot.h"

#include <string>

#include "cafe/products/product_codes.h"

namespace {

// Steps a click needs to reach the heroine: the board queues it in one update and she sets off in the next.
constexpr int kClickSettleSteps = 3;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// A client waiting for a product shows the product's code in its bubble.
bool WaitsForProduct(const SeenItem& client)
{
    return client.kind == "client" && client.active && !client.busy && !client.text.empty() &&
           client.text != "ready" && client.text != "think" && client.text != "scandal";
}

bool WaitsForOrderTaking(const SeenItem& client)
{
    return client.kind == "client" && client.active && client.text == "ready";
}

bool Accepts(const SeenItem& client, const std::string& product)
{
    return !product.empty() && (client.text == product || product == Product::kSuper);
}

bool SomeoneWants(const SeenCafe& view, const std::string& product)
{
    for (const SeenItem& item : view.Items()) {
        if (WaitsForProduct(item) && Accepts(item, product))
            return true;
    }
    return false;
}

bool HandsHold(const SeenCafe& view, const std::string& product)
{
    return view.primary == product || view.secondary == product;
}

}  // namespace

std::string GreedyCafeBot::PlaceOf(const std::string& name)
{
    if (StartsWith(name, "client_sit"))
        return "client_sit_place" + name.substr(10);
    if (StartsWith(name, "client"))
        return "client_place" + name.substr(6);
    if (StartsWith(name, "worker"))
        return "table" + name.substr(6);
    return {};
}

std::optional<CafeClick> GreedyCafeBot::Decide(const SeenCafe& view)
{
    if (view.heroineBusy || view.clicksPending > 0 || view.step - mLastClickStep < kClickSettleSteps)
        return std::nullopt;
    const bool freeHand = view.primary.empty() || view.secondary.empty();
    auto click = [this, &view](const std::string& name) -> std::optional<CafeClick> {
        const SeenItem* place = view.Find(name);
        if (!place || !place->clickable)
            return std::nullopt;
        mLastClickStep = view.step;
        return CafeClick::At(place->aim.x, place->aim.y);
    };

    // A broken workplace stops its cook for good: wash it, fetching the brush first.
    const SeenItem* broken = nullptr;
    for (const SeenItem& item : view.Items()) {
        if (item.kind == "worker" && item.text == "broken") {
            broken = &item;
            break;
        }
    }
    if (broken) {
        if (HandsHold(view, Product::kBrush))
            return click(PlaceOf(broken->name));
        if (freeHand) {
            for (const SeenItem& item : view.Items()) {
                if (item.kind == "supply" && item.product == Product::kBrush && item.active)
                    return click(item.name);
            }
        }
    }

    // Serve what is in hand.
    for (const SeenItem& item : view.Items()) {
        if (WaitsForProduct(item) && (Accepts(item, view.primary) || Accepts(item, view.secondary)))
            return click(PlaceOf(item.name));
    }

    // Take a ready product somebody waits for.
    if (freeHand) {
        for (const SeenItem& item : view.Items()) {
            if (item.kind == "worker" && item.active && !item.busy && SomeoneWants(view, item.product) &&
                !HandsHold(view, item.product))
                return click(PlaceOf(item.name));
        }
        for (const SeenItem& item : view.Items()) {
            if (item.kind == "supply" && item.active && item.product != Product::kBrush &&
                SomeoneWants(view, item.product) && !HandsHold(view, item.product))
                return click(item.name);
        }
    }

    // Take an order.
    for (const SeenItem& item : view.Items()) {
        if (WaitsForOrderTaking(item))
            return click(PlaceOf(item.name));
    }

    // Start an idle cook whose product is wanted and not already on its way.
    for (const SeenItem& item : view.Items()) {
        if (item.kind != "worker" || item.active || !SomeoneWants(view, item.product) ||
            HandsHold(view, item.product))
            continue;
        bool coming = false;
        for (const SeenItem& other : view.Items())
            coming = coming || (other.kind == "worker" && other.active && other.product == item.product);
        if (!coming)
            return click(PlaceOf(item.name));
    }

    // Both hands full of what nobody wants: throw away.
    if (!freeHand && !SomeoneWants(view, view.primary) && !SomeoneWants(view, view.secondary)) {
        for (const SeenItem& item : view.Items()) {
            if (item.kind == "trash")
                return click(item.name);
        }
    }
    return std::nullopt;
}
