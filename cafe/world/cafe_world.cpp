/*
 * Builds the café's world around a board world. The constructor makes the state before the rules,
 * registers the café's item classes, and hooks two callbacks into the board: one looks up a
 * place's owner, the other asks the tutorial whether an action is allowed. The destructor clears
 * both hooks. The view pointer is never null, because a null view falls back to the owned view
 * that shows nothing.
 */
#include "cafe/world/cafe_world.h"

#include <cstdarg>
#include <cstdio>

#include "cafe/items/cafe_item_classes.h"
#include "cafe/products/product_codes.h"
#include "cafe/tutorial/tutorial_controller.h"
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
    RegisterCafeItemClasses(*this);
    mBoard.SetPlaceOwnerFinder([this](KCItem* place) { return FindCafePlaceOwner(*mState, place); });
    mBoard.SetActionGate(
        [this](int action) { return mState->tutorial.IsActionAllowed(static_cast<TutorialAction>(action)); });
}

void CafeWorld::SetView(CafeView* view)
{
    mView = view ? view : mNoView.get();
}

CafeWorld::~CafeWorld()
{
    // The board world may outlive the café's: it asks nothing more of it.
    mBoard.SetPlaceOwnerFinder({});
    mBoard.SetActionGate({});
}

void CafeWorld::Trace(const char* format, ...) const
{
    if (!mState->trace)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    // A line longer than 511 characters is cut short, and vsnprintf still ends it with a NUL
    // inside the buffer.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    mState->trace(line);
}
