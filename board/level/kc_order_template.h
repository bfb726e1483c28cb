#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/xml/xml_node.h"

struct ClientVisit;

// What a generated client orders. An order template has a standing part and an optional sitting part, each a
// sequence of order lists; one draw decides how many lists of a part are used, and each used list adds one
// product chosen by weight.
struct KCOrderChoice {
    std::string name;  // product name
    float prob = 0;
};

struct KCOrderList {
    float prob = 0;
    std::vector<KCOrderChoice> orders;
    float sum = 0;  // of the orders' weights

    // Appends one product chosen by weight; nothing when no order weighs anything.
    void Pick(ClientVisit& visit) const;
};

struct KCOrderPart {
    float prob = 0;
    std::vector<KCOrderList> lists;
    float sum = 0;  // of the lists' weights

    void Load(XmlNode element);
    void AddProducts(ClientVisit& visit) const;
};

class KCOrderTemplate {
public:
    // Reads name, the "stand" part and the optional "sit" part.
    void Load(XmlNode element);
    // Appends the products of one order: the standing part's, and the sitting part's when the draw says so.
    void AddProducts(ClientVisit& visit) const;

    const std::string& GetName() const { return mName; }

private:
    std::string mName;
    KCOrderPart mStand;
    KCOrderPart mSit;
};

// A weight read from a file: negative or non-finite weights count as 0, with a log line naming the element.
float ReadWeight(XmlNode element, const char* what);
// The longest names and texts the level files give, in bytes.
inline constexpr std::size_t kMaxLevelText = 127;
