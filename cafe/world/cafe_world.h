#pragma once

#include <functional>
#include <memory>

#include "board/world/board_world.h"
#include "cafe/world/cafe_services.h"

class CafeRules;
class CafeView;
class EngineRandomSource;
struct CafeState;

// Everything a café item or dialog lives in, handed to each when it is made: the board's world (the level's items,
// clock and sorter), the café's state, the engine services (the board world's), the random source of play, the
// rules of the level and the café's view. The café board owns one; its screen becomes its view when it is made.
// The world makes the café's items (their classes are registered in the board world's table) and answers the
// board world's questions: the owner of a place, and whether the tutorial holds an action.
class CafeWorld {
public:
    // What makes the world's rules, once the world's state is made; the world owns them.
    using RulesMaker = std::function<std::unique_ptr<CafeRules>(CafeWorld&)>;

    // random: the source every draw of play comes from (arrivals, orders, idle choices).
    CafeWorld(BoardWorld& board, EngineRandomSource& random, const RulesMaker& makeRules);
    ~CafeWorld();
    CafeWorld(const CafeWorld&) = delete;
    CafeWorld& operator=(const CafeWorld&) = delete;

    BoardWorld& Board() const { return mBoard; }
    CafeState& State() const { return *mState; }
    // The board world's services: one engine for the level and the café around it.
    CafeServices& Services() const { return mBoard.Services(); }
    EngineRandomSource& Random() const { return mRandom; }
    CafeRules& Rules() const { return *mRules; }
    CafeView& View() const { return *mView; }
    // The view the café shows through from now on; null: none (a view that shows nothing).
    void SetView(CafeView* view);

    // One event of play to the state's trace listener, printf-style; nothing when nobody listens.
    void Trace(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    BoardWorld& mBoard;
    EngineRandomSource& mRandom;
    std::unique_ptr<CafeView> mNoView;
    CafeView* mView;
    std::unique_ptr<CafeState> mState;
    // Made after the state and gone before it: the rules hold parts of it.
    std::unique_ptr<CafeRules> mRules;
};
