#pragma once

#include <string>

class KCItem;
struct CafeState;

// Product codes: what the café moves around. A single product is a two-digit part code followed by "00" (0300); a
// combination is two part codes, the lower first (0103); "" is nothing. "super" is taken by every client in place of
// what it wants; "wash" is the cleaning brush.
namespace Product {
inline constexpr const char* kSuper = "super";
inline constexpr const char* kBrush = "wash";
}  // namespace Product

// Two different single products of the same length.
bool CanJoinProducts(const std::string& a, const std::string& b);
// The combination of two singles, lower part code first; one of them when the other is empty. Callers test
// CanJoinProducts first.
std::string JoinProducts(const std::string& a, const std::string& b);
// Some waiting client of the café would take the product.
bool IsProductWanted(const CafeState& cafe, const std::string& product);

// The hand rule: whether a product p offered to two hands would be taken, and where. A wanted combination first,
// then a free hand, then any combination. With apply, the hands are changed; without, only the answer is given.
bool TakeByHandRule(const CafeState& cafe, std::string& primary, std::string& secondary, const std::string& p,
                    bool apply);

// The worker or client a place item belongs to: table02 -> a placed worker02, client_place03 -> client03,
// client_sit_place01 -> client_sit01; else null.
KCItem* FindCafePlaceOwner(const CafeState& cafe, KCItem* place);
