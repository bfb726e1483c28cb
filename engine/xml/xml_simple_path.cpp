/*
 * Parse reads a query into a fixed array of steps, each an element name with up to two attribute
 * tests whose values are quoted literals or bound variables. Select then walks the context's
 * children: Walk recurses once per step, and WalkDescendants scans a whole subtree without
 * recursion for a descendant step. Matches decides one element against one step. The parsed views
 * point into the query text and the variables' values, so those must outlive the Select that
 * follows Parse. A false from either walk stops all search once the first node is found.
 */
#include "engine/xml/xml_simple_path.h"

#include <cstddef>
#include <cstring>
#include <optional>

namespace xml_detail {

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A name as XPath reads it, limited to the characters whose reading is plain (no prefixes, no wildcards).
std::string_view TakeName(std::string_view& text)
{
    // An empty view comes back for text that does not begin with a letter or underscore, and the
    // text is left untouched; callers test for the empty name.
    if (text.empty() || !IsNameStart(text.front()))
        return {};
    std::size_t length = 1;
    while (length < text.size() && IsNameChar(text[length]))
        ++length;
    const std::string_view name = text.substr(0, length);
    text.remove_prefix(length);
    return name;
}

bool IsName(std::string_view text)
{
    const std::string_view name = TakeName(text);
    // True only when the whole text is one name: "ab" passes, while "a b" leaves " b" behind and
    // fails.
    return !name.empty() && text.empty();
}

bool Take(std::string_view& text, std::string_view word)
{
    if (!text.starts_with(word))
        return false;
    text.remove_prefix(word.size());
    return true;
}

// '...' or "...": what lies between the quotes.
std::optional<std::string_view> TakeLiteral(std::string_view& text)
{
    if (text.empty() || (text.front() != '\'' && text.front() != '"'))
        return std::nullopt;
    // Searching from 1 finds the next quote of the same kind, so the other kind may appear inside:
    // for 'x"y' the end is 4 and the literal is x"y.
    const std::size_t end = text.find(text.front(), 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view literal = text.substr(1, end - 1);
    text.remove_prefix(end + 1);
    return literal;
}

// The same text, without measuring the model's (terminated) one first.
bool Equals(std::string_view text, const char* model)
{
    // strncmp stops at a NUL in model, and the check of model[text.size()] rejects a model longer
    // than text: "ab" against "abc" matches two characters but fails because model[2] is 'c'.
    return std::strncmp(text.data(), model, text.size()) == 0 && model[text.size()] == '\0';
}

// A variable bound twice holds its last value, as XPath's set of variables keeps it.
std::optional<std::string_view> Bound(XmlVars vars, std::string_view name)
{
    std::optional<std::string_view> value;
    for (const XmlVar& var : vars) {
        if (var.name == name)
            value = var.value;
    }
    return value;
}

}  // namespace

bool XmlSimplePath::Parse(std::string_view query, XmlVars vars)
{
    // XPath reads the text up to a NUL.
    if (query.find('\0') != std::string_view::npos)
        return false;
    // Every given variable is checked, even one the query never uses, so one bad binding sends the
    // whole query to XPath.
    for (const XmlVar& var : vars) {
        if (!IsName(var.name) || var.value.find('\0') != std::string_view::npos)
            return false;
    }
    mStepCount = 0;
    std::string_view rest = query;
    // A leading ".//" makes the first step a descendant step, and no further step is then
    // accepted.
    bool descendant = Take(rest, ".//");
    for (;;) {
        // A fifth step fails here before any slot past the array is touched.
        if (mStepCount == kMostSteps)
            return false;
        Step& step = mSteps[mStepCount++];
        step.descendant = descendant;
        step.testCount = 0;
        step.name = TakeName(rest);
        if (step.name.empty())
            return false;
        if (Take(rest, "[")) {
            do {
                // A third test, or a test not starting with "@", rejects the query: "a[@x='1' and
                // @y='2' and @z='3']" fails at @z.
                if (step.testCount == kMostTests || !Take(rest, "@"))
                    return false;
                Test& test = step.tests[step.testCount++];
                test.attribute = TakeName(rest);
                // Namespace declarations are not attributes to XPath.
                if (test.attribute.empty() || test.attribute == "xmlns" || !Take(rest, "="))
                    return false;
                // After "$" the name is looked up; an unbound name, or none at all, gives nullopt
                // and the parse fails, since every bound name passed IsName and so is never empty.
                const std::optional<std::string_view> value = Take(rest, "$") ? Bound(vars, TakeName(rest))
                                                                               : TakeLiteral(rest);
                if (!value)
                    return false;
                test.value = *value;
            } while (Take(rest, " and "));
            if (!Take(rest, "]"))
                return false;
        }
        // Ending right after a step, with or without tests, completes the parse with mStepCount
        // steps filled.
        if (rest.empty())
            return true;
        // Further steps below a descendant step would leave document order: those go to XPath.
        if (descendant)
            return false;
        // "//" is tried before "/" because "/" alone would also match its first character.
        if (Take(rest, "//"))
            descendant = true;
        else if (!Take(rest, "/"))
            return false;
    }
}

void XmlSimplePath::Select(pugi::xml_node context, bool first, std::vector<pugi::xpath_node>& out) const
{
    Walk(context, 0, first, out);
}

bool XmlSimplePath::Matches(pugi::xml_node node, const Step& step) const
{
    // Only elements take part, so text, comments and processing instructions never match a step.
    if (node.type() != pugi::node_element || !Equals(step.name, node.name()))
        return false;
    // Of an attribute written twice, XPath compares the first.
    for (std::size_t i = 0; i < step.testCount; ++i) {
        const Test& test = step.tests[i];
        pugi::xml_attribute attribute = node.first_attribute();
        while (attribute && !Equals(test.attribute, attribute.name()))
            attribute = attribute.next_attribute();
        // A missing attribute fails the test, and every test must hold for the step to match.
        if (!attribute || !Equals(test.value, attribute.value()))
            return false;
    }
    return true;
}

bool XmlSimplePath::Walk(pugi::xml_node node, std::size_t index, bool first,
                         std::vector<pugi::xpath_node>& out) const
{
    const Step& step = mSteps[index];
    // A descendant step is always the last one, as Parse rejects steps after it, so no index is
    // passed on.
    if (step.descendant)
        return WalkDescendants(node, step, first, out);
    const bool last = index + 1 == mStepCount;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!Matches(child, step))
            continue;
        // Only matches of the last step are output; earlier matches are searched with the next
        // index, so "sounds/sound" outputs each sound child of each sounds child in turn.
        if (last) {
            out.emplace_back(child);
            if (first)
                return false;
        } else if (!Walk(child, index + 1, first, out)) {
            // The false from a deeper level is passed up so that every enclosing loop stops too.
            return false;
        }
    }
    return true;
}

// In document order, without recursion: documents may nest deeply.
bool XmlSimplePath::WalkDescendants(pugi::xml_node node, const Step& step, bool first,
                                    std::vector<pugi::xpath_node>& out) const
{
    // Starting at the first child leaves the context node itself out of the results.
    pugi::xml_node current = node.first_child();
    while (current) {
        if (Matches(current, step)) {
            out.emplace_back(current);
            if (first)
                return false;
        }
        // Children before siblings gives document order.
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climb until an ancestor has a next sibling; reaching node means its subtree is done, so
        // node's own siblings are never visited.
        while (current != node && !current.next_sibling())
            current = current.parent();
        if (current == node)
            break;
        current = current.next_sibling();
    }
    return true;
}

}  // namespace xml_detail
