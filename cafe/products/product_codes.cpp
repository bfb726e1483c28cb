#include "cafe/products/product_codes.h"

// Placeholder bodies: the product rules are written in their own change.
bool CanJoinProducts(const std::string&, const std::string&) { return false; }
std::string JoinProducts(const std::string& a, const std::string& b) { return a.empty() ? b : a; }
bool IsProductWanted(const std::string&) { return false; }
bool TakeByHandRule(std::string&, std::string&, const std::string&, bool) { return false; }
KCItem* FindCafePlaceOwner(KCItem*) { return nullptr; }
