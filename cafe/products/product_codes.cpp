/*
 * Works on the café's product code strings: joining two single products, asking whether any
 * waiting client wants a product, and placing an offered product into two hands by the hand rule.
 * It also finds the worker or client that a place item belongs to, from the text that follows its
 * name's prefix. The hand rule uses the joining and wanted tests to decide.
 */
#include "cafe/products/product_codes.h"

#include <cstdlib>
#include <string_view>

#include "cafe/items/kc_client.h"
#include "cafe/items/kc_worker.h"
#include "cafe/world/cafe_state.h"

namespace {

// The part code of a product as a number: its first two characters, read as far as they are digits.
int PartNumber(const std::string& code)
{
    // atoi stops at the first non-digit, so "0300" gives 3 and a name such as "super" gives 0.
    return std::atoi(code.substr(0, 2).c_str());
}

// The rest of name after prefix, when name begins with it.
bool RestAfter(const std::string& name, std::string_view prefix, std::string& rest)
{
    // On a mismatch, rest is left as it was.
    if (!std::string_view(name).starts_with(prefix))
        return false;
    rest = name.substr(prefix.size());
    return true;
}

}  // namespace

bool CanJoinProducts(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty() || a.size() != b.size() || a == b)
        return false;
    // Both must end their part code with "00": "0300" with "0100" passes, "0103" does not, and
    // equal codes already failed above.
    return a.compare(2, 2, "00") == 0 && b.compare(2, 2, "00") == 0;
}

std::string JoinProducts(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return a.empty() ? b : a;
    const std::string x = a.substr(0, 2);
    const std::string y = b.substr(0, 2);
    // The lower part number leads: "0300" with "0100" compares 3 against 1, so the result is
    // "0103".
    return PartNumber(a) < PartNumber(b) ? x + y : y + x;
}

bool IsProductWanted(const CafeState& cafe, const std::string& product)
{
    // "0" stands for an empty second hand that no client wants.
    for (KCClient* client : cafe.activeClients)
        if (client->GetState() == ClientState::Waiting && client->AcceptsProduct(product, "0"))
            return true;
    return false;
}

bool TakeByHandRule(const CafeState& cafe, std::string& primary, std::string& secondary, const std::string& p,
                    bool apply)
{
    // The hands are worked on as copies, so without apply nothing changes even when the product is
    // taken.
    std::string first = primary;
    std::string second = secondary;
    bool taken = false;
    // Pass 0 takes only a free hand or a wanted combination; pass 1 joins with either hand whether
    // or not it is wanted. Example: with hands "0300" and "" and p "0100", and "0103" unwanted, p
    // goes to the empty second hand in pass 0.
    for (int pass = 0; pass < 2 && !taken; ++pass) {
        const bool lastResort = pass == 1;
        if (first.empty()) {
            first = p;
            taken = true;
        } else if (CanJoinProducts(first, p) && (lastResort || IsProductWanted(cafe, JoinProducts(first, p)))) {
            first = JoinProducts(first, p);
            taken = true;
        }
        if (!taken && !lastResort && second.empty()) {
            second = p;
            taken = true;
        }
        if (!taken && !second.empty() && CanJoinProducts(second, p) &&
            (lastResort || IsProductWanted(cafe, JoinProducts(second, p)))) {
            second = JoinProducts(second, p);
            taken = true;
        }
    }
    if (taken && apply) {
        primary = first;
        secondary = second;
    }
    return taken;
}

KCItem* FindCafePlaceOwner(const CafeState& cafe, KCItem* place)
{
    if (!place)
        return nullptr;
    const std::string name = place->GetName();
    std::string rest;
    if (RestAfter(name, "table", rest)) {
        const auto& workers = cafe.workersByName;
        const auto found = workers.find("worker" + rest);
        // A worker that is missing, null or not placed owns no table.
        if (found == workers.end() || !found->second || !found->second->IsPlaced())
            return nullptr;
        return found->second;
    }
    std::string owner;
    if (RestAfter(name, "client_place", rest))
        owner = "client" + rest;
    else if (RestAfter(name, "client_sit_place", rest))
        owner = "client_sit" + rest;
    else
        return nullptr;
    const auto& clients = cafe.clientsByName;
    const auto found = clients.find(owner);
    return found == clients.end() ? nullptr : found->second;
}
