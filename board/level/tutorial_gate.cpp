#include "board/level/tutorial_gate.h"

#include <utility>

namespace {
std::function<bool(int)>& Query()
{
    static std::function<bool(int)> query;
    return query;
}
}  // namespace

bool IsTutorialActionAllowed(int action)
{
    const auto& query = Query();
    return !query || query(action);
}

void SetTutorialActionQuery(std::function<bool(int action)> query)
{
    Query() = std::move(query);
}
