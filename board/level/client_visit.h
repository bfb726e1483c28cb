#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

// One arrival of a level: when it is due on the queue's clock, who comes and what they order. The queue and the
// client serving it share the record; it goes away when neither holds it any more.
struct ClientVisit {
    static constexpr int kMaxPersons = 4;

    float time = 0;            // seconds on the queue's clock
    std::string type;          // "client" (one standing client) or "family" (a group at a table)
    std::array<std::string, kMaxPersons> persons;  // client skins; empty = no such member
    std::vector<std::string> products;
    bool vip = false;

    void Clear();
    void AddProduct(std::string name) { products.push_back(std::move(name)); }
};

using ClientVisitPtr = std::shared_ptr<ClientVisit>;
