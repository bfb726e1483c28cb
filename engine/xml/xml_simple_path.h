#pragma once

// Shared by the XML access functions' sources only, like the model header it includes.

#include <array>
#include <string_view>
#include <vector>

#include "engine/xml/xml_access.h"
#include "engine/xml/xml_model.h"

namespace xml_detail {

// The queries the content asks most, walked over the children without XPath: steps of element names, each with
// attribute tests joined by "and", the last of them possibly a descendant step:
//     "sounds/sound"   "texture[@id=$id]"   "element[@name=$name and @type='kcdialog']"
//     "objects//object[@name=$name]"   ".//edge"
// XPath compiles the text and binds the variables for every query (some 5,000 instructions); the walk finds the
// same nodes in the same (document) order for a few hundred. Parse answers nothing for any other text, for a
// variable the query names but is not given, and for variables XPath would bind otherwise than as written (an
// empty name, a name XPath cannot spell, a NUL inside): those queries go to XPath as before.
class XmlSimplePath {
public:
    // False for a query of any other form.
    bool Parse(std::string_view query, XmlVars vars);

    // The nodes below the context in document order; with first, at most the first of them.
    void Select(pugi::xml_node context, bool first, std::vector<pugi::xpath_node>& out) const;

private:
    struct Test {
        std::string_view attribute;
        std::string_view value;
    };
    // Held in place: a query is parsed anew each time it runs. Longer ones go to XPath.
    static constexpr std::size_t kMostTests = 2;
    static constexpr std::size_t kMostSteps = 4;
    struct Step {
        std::string_view name;
        // Any element below the context of the step, not only its children (only the last step).
        bool descendant = false;
        std::size_t testCount = 0;
        std::array<Test, kMostTests> tests;
    };

    bool Matches(pugi::xml_node node, const Step& step) const;
    // The nodes of steps [index, end) below the node; false once the first is found and only it was wanted.
    bool Walk(pugi::xml_node node, std::size_t index, bool first, std::vector<pugi::xpath_node>& out) const;
    bool WalkDescendants(pugi::xml_node node, const Step& step, bool first, std::vector<pugi::xpath_node>& out) const;

    std::size_t mStepCount = 0;
    std::array<Step, kMostSteps> mSteps;
};

}  // namespace xml_detail
