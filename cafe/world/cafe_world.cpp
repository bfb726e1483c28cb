#include "cafe/world/cafe_world.h"

#include <cstdarg>
#include <cstdio>

#include "cafe/world/cafe_rules.h"
#include "cafe/world/cafe_state.h"
#include "cafe/world/cafe_view.h"

CafeWorld::CafeWorld(BoardWorld& board, EngineRandomSource& random, const RulesMaker& makeRules)
    : mBoard(board),
      mRandom(random),
      mNoView(std::make_unique<NullCafeView>()),
      mView(mNoView.get()),
      mState(std::make_unique<CafeState>(*this)),
      mRules(makeRules(*this))
{
}

void CafeWorld::SetView(CafeView* view)
{
    mView = view ? view : mNoView.get();
}

CafeWorld::~CafeWorld() = default;

void CafeWorld::Trace(const char* format, ...) const
{
    if (!mState->trace)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    mState->trace(line);
}
