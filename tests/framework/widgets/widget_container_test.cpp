#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/widgets/widget_container.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::FakeHost;
using widget_test::Log;
using widget_test::Order;
using widget_test::RecordingImage;
using widget_test::RecordingWidget;
using Names = std::vector<std::string>;

// A manager with a recording host and owned widgets; widgets are destroyed before the manager.
class WidgetTree : public ::testing::Test {
protected:
    WidgetTree() : manager(&host) { manager.SetMouseRemap(Rect(0, 0, 200, 200), Rect(0, 0, 200, 200)); }
    ~WidgetTree() override { owned.clear(); }

    RecordingWidget* Make(const std::string& name, int x = 0, int y = 0, int w = 0, int h = 0, int z = 0) {
        owned.push_back(std::make_unique<RecordingWidget>(log, name, x, y, w, h, z));
        return owned.back().get();
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    static Names Dirty(const Plix::WidgetContainer& c) {
        Names names;
        for (const Plix::Widget* w : c.children) {
            if (w->dirty) {
                names.push_back(static_cast<const RecordingWidget*>(w)->Name());
            }
        }
        return names;
    }
    static void ClearDirty(Plix::WidgetContainer& c) {
        c.dirty = false;
        for (Plix::Widget* w : c.children) {
            ClearDirty(*w);
        }
    }

    // Each case on a tree of its own: two steps, then its action, in the update of its actor (the widget the member
    // names) or, without one, before the next step; then the log of that step and of the one after.
    template <class Build, class Cases>
    void PlayActions(const Build& build, const Cases& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            auto t = build();
            manager.UpdateFrame();
            manager.UpdateFrame();
            bool once = true;
            if (c.actor) {
                (t.*c.actor)->onUpdate = [&] {
                    if (std::exchange(once, false)) {
                        c.action(t);
                    }
                };
            } else {
                c.action(t);
            }
            log.clear();
            manager.UpdateFrame();
            EXPECT_EQ(log, c.step);
            log.clear();
            manager.UpdateFrame();
            EXPECT_EQ(log, c.next);
            manager.RemoveAllChildren(false, true);
        }
    }

    Log log;
    FakeHost host;
    Plix::WidgetManager manager;
    std::vector<std::unique_ptr<RecordingWidget>> owned;
};

TEST_F(WidgetTree, ChildrenStaySortedByPriorityAndZOrderOperationsRespectIt) {
    Plix::WidgetContainer parent;
    auto* a = Make("0a");
    auto* b = Make("0b");
    auto* c = Make("0c");
    parent.AddChild(a);
    parent.AddChild(b);
    parent.AddChild(c);
    parent.AddChild(Make("-1", 0, 0, 0, 0, -1));
    parent.AddChild(Make("+1", 0, 0, 0, 0, 1));
    parent.AddChild(a);  // already a child: nothing
    EXPECT_EQ(Order(parent), (Names{"-1", "0a", "0b", "0c", "+1"}));

    parent.BringChildToFront(a);
    EXPECT_EQ(Order(parent), (Names{"-1", "0b", "0c", "0a", "+1"}));
    parent.SendChildToBack(a);
    EXPECT_EQ(Order(parent), (Names{"-1", "0a", "0b", "0c", "+1"}));
    parent.PlaceChildInFront(a, b);
    EXPECT_EQ(Order(parent), (Names{"-1", "0b", "0a", "0c", "+1"}));
    parent.PlaceChildBehind(a, b);
    EXPECT_EQ(Order(parent), (Names{"-1", "0a", "0b", "0c", "+1"}));
    EXPECT_EQ(Count("0a:OrderChanged"), 4);

    log.clear();
    RecordingWidget stranger(log, "x");
    parent.BringChildToFront(&stranger);
    parent.SendChildToBack(&stranger);
    parent.PlaceChildBehind(&stranger, a);
    parent.PlaceChildInFront(&stranger, a);
    EXPECT_TRUE(log.empty()) << "z-order calls on a non-child do nothing";
    parent.RemoveAllChildren(false, false);
}

TEST_F(WidgetTree, PriorityWinsOverTheRequestedPlacement) {
    struct Case {
        std::vector<int> priorities;  // of the other children, back to front
        int moved;                    // priority of the child moved
        enum { Back, Behind, InFront } op;
        int sibling;  // index of the sibling in the list
        Names expected;
    };
    const Case cases[] = {
        {{0, 1, 2}, 1, Case::Back, 0, {"s0", "m", "s1", "s2"}},
        {{0, 1, 1, 2}, 1, Case::Back, 0, {"s0", "m", "s1", "s2", "s3"}},
        {{0, 1, 2}, 1, Case::Behind, 2, {"s0", "s1", "m", "s2"}},  // not next to the higher sibling
        {{0, 1, 1, 2}, 1, Case::InFront, 1, {"s0", "s1", "m", "s2", "s3"}},
        {{0, 2, 2}, 1, Case::InFront, 2, {"s0", "m", "s1", "s2"}},
        {{2, 3}, 1, Case::Behind, 1, {"m", "s0", "s1"}},
    };
    for (const Case& c : cases) {
        Plix::WidgetContainer parent;
        std::vector<RecordingWidget*> siblings;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            siblings.push_back(Make("s" + std::to_string(i), 0, 0, 0, 0, c.priorities[i]));
            parent.AddChild(siblings.back());
        }
        auto* moved = Make("m", 0, 0, 0, 0, c.moved);
        parent.AddChild(moved);
        switch (c.op) {
            case Case::Back: parent.SendChildToBack(moved); break;
            case Case::Behind: parent.PlaceChildBehind(moved, siblings[c.sibling]); break;
            case Case::InFront: parent.PlaceChildInFront(moved, siblings[c.sibling]); break;
        }
        EXPECT_EQ(Order(parent), c.expected);
        parent.RemoveAllChildren(false, false);
    }
}

TEST_F(WidgetTree, UpdateWalkSurvivesRemovalAndReorderDuringUpdate) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    auto* d = Make("d");
    for (auto* w : {a, b, c, d}) {
        manager.AddChild(w);
    }
    // a removes a later sibling, b removes itself, c moves to the front.
    a->onUpdate = [&] { manager.RemoveChild(d); };
    b->onUpdate = [&] { manager.RemoveChild(b); };
    c->onUpdate = [&] { manager.BringChildToFront(c); };
    manager.AddChild(d);
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(Count("a:Update"), 1);
    EXPECT_EQ(Count("b:Update"), 1);
    EXPECT_EQ(Count("c:Update"), 1) << "visited again after moving, but updated once";
    EXPECT_EQ(Count("d:Update"), 0);

    // A nested walk of the same container ends the outer one cleanly.
    manager.AddChild(b);
    manager.AddChild(d);
    a->onUpdate = [&] {
        Plix::TraversalFlags tf = manager.MakeTraversalFlags();
        manager.UpdateTree(tf);
    };
    b->onUpdate = c->onUpdate = nullptr;
    log.clear();
    manager.UpdateFrame();
    for (const char* name : {"a", "b", "c", "d"}) {
        EXPECT_EQ(Count(std::string(name) + ":Update"), 1) << name;
    }
    manager.RemoveAllChildren(false, false);
}

TEST_F(WidgetTree, FlagsModifiersGateUpdateAndDrawPerSubtree) {
    auto* top = Make("top", 0, 0, 50, 50);
    auto* child = Make("child", 5, 5, 10, 10);
    auto* other = Make("other", 60, 0, 50, 50);
    top->AddChild(child);
    manager.AddChild(top);
    manager.AddChild(other);
    top->flagsMod.remove = Plix::WidgetFlagUpdate;
    child->flagsMod.add = Plix::WidgetFlagMarkDirty;
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"other:Update"})) << "the walk still reaches the child; only Update is switched off";
    EXPECT_TRUE(child->dirty) << "the mark-dirty flag below the modifier still applies";
    EXPECT_TRUE(manager.UpdateFrame());

    // Partial updates follow the same gate.
    log.clear();
    manager.UpdateFramePartial(0.5f);
    EXPECT_EQ(log, (Log{"other:UpdatePartial"}));

    // Drawing: the parent draws inside its own saved state, the child translated and clipped.
    top->flagsMod = {};
    child->flagsMod.remove = Plix::WidgetFlagDraw;
    RecordingImage screen(200, 200);
    manager.drawImage = &screen;
    manager.MarkTreeDirty();
    log.clear();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(log, (Log{"top:Draw at 0,0 clip 0,0,50,50 fast", "other:Draw at 60,0 clip 60,0,50,50 fast"}));
    EXPECT_FALSE(child->dirty);
    manager.RemoveAllChildren(false, true);
}

TEST_F(WidgetTree, WidgetsBehindTheBaseModalWidgetGetTheBehindFlags) {
    auto* back = Make("back");
    auto* dialog = Make("dialog");
    auto* front = Make("front");
    for (auto* w : {back, dialog, front}) {
        manager.AddChild(w);
    }
    manager.PushModalWithFlags(dialog, Plix::WidgetFlagsMod{0, Plix::WidgetFlagUpdate});
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"dialog:Update", "front:Update"}));
    manager.PopModal(dialog);
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(Count("back:Update"), 1);
    manager.RemoveAllChildren(false, false);
}

TEST_F(WidgetTree, HiddenIdleSubtreesLeaveTheWalkUntilSomethingInThemWakes) {
    // top (shown) holds rest (hidden, idle: inner shown, deep hidden) and busy (hidden, with work of its own,
    // over an idle child). An idle node walked for its children's sake leaves its own update out (top throughout,
    // rest when only something inside it wakes).
    struct Tree {
        RecordingWidget *top, *rest, *inner, *deep, *busy, *child;
    };
    const auto build = [&] {
        Tree t{Make("top"), Make("rest"), Make("inner"), Make("deep"), Make("busy"), Make("child")};
        for (RecordingWidget* w : {t.top, t.rest, t.inner, t.deep, t.child}) {
            w->idle = true;
        }
        t.rest->visible = t.deep->visible = t.busy->visible = false;
        t.rest->AddChild(t.inner);
        t.rest->AddChild(t.deep);
        t.busy->AddChild(t.child);
        t.top->AddChild(t.rest);
        t.top->AddChild(t.busy);
        manager.AddChild(t.top);
        return t;
    };
    const struct {
        const char* name;
        std::function<void(Tree&)> wake;
        Log walked;  // the update after the wake
    } cases[] = {
        {"nothing", [](Tree&) {}, {"busy:Update"}},
        {"a wake deep inside", [](Tree& t) { t.deep->WakeUpdate(); },
         {"deep:Update", "busy:Update"}},
        {"shown inside the hidden node", [](Tree& t) { t.deep->SetVisible(true); },
         {"deep:Update", "busy:Update"}},
        {"the hidden node shown, its hidden child resting", [](Tree& t) { t.rest->SetVisible(true); },
         {"rest:Update", "inner:Update", "busy:Update"}},
        {"disabled", [](Tree& t) { t.inner->SetDisabled(true); },
         {"inner:Update", "busy:Update"}},
        {"a child added", [&](Tree& t) { t.rest->AddChild(Make("new")); },
         {"new:Update", "busy:Update"}},
        {"below the busy node", [](Tree& t) { t.child->WakeUpdate(); }, {"busy:Update", "child:Update"}},
        {"no longer idle", [](Tree& t) { t.child->idle = false, t.child->WakeUpdate(); },
         {"busy:Update", "child:Update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = build();
        log.clear();
        manager.UpdateFrame();
        EXPECT_EQ(log, (Log{"top:Update", "rest:Update", "inner:Update", "deep:Update", "busy:Update", "child:Update"}))
            << "the first walk goes everywhere";
        log.clear();
        manager.UpdateFrame();
        EXPECT_EQ(log, (Log{"busy:Update"})) << "then only what has work of its own";
        c.wake(t);
        log.clear();
        manager.UpdateFrame();
        EXPECT_EQ(log, c.walked);
        manager.RemoveAllChildren(false, true);
    }
}

TEST_F(WidgetTree, ShownIdleSubtreesRestOnlyWhileMarkedAndWakeWhenDrawn) {
    // top (shown, at work) holds panel (shown, idle) over leaf (shown, idle).
    auto* top = Make("top", 0, 0, 100, 100);
    auto* panel = Make("panel", 0, 0, 50, 50);
    auto* leaf = Make("leaf", 0, 0, 10, 10);
    panel->idle = leaf->idle = true;
    panel->AddChild(leaf);
    top->AddChild(panel);
    manager.AddChild(top);
    manager.MarkTreeDirty();
    manager.UpdateFrame();
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"top:Update"})) << "marked and idle: left out";

    // A node the draw took the mark from is walked again (its update would mark it), then rests again.
    RecordingImage screen(200, 200);
    manager.drawImage = &screen;
    manager.MarkTreeDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_FALSE(leaf->dirty);
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"top:Update", "panel:Update", "leaf:Update"}));

    // Unmarked after its update (it marks nothing), an idle shown node is not left out.
    ClearDirty(manager);
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"top:Update", "panel:Update", "leaf:Update"}));
    leaf->MarkDirty();
    manager.UpdateFrame();
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"top:Update"}));

    // Hidden and shown again: the subtree rested while shown, so it is walked once shown again.
    panel->SetVisible(false);
    manager.UpdateFrame();
    manager.UpdateFrame();
    panel->SetVisible(true);
    log.clear();
    manager.UpdateFrame();
    EXPECT_EQ(log, (Log{"top:Update", "panel:Update", "leaf:Update"}));
    manager.RemoveAllChildren(false, true);
}

TEST_F(WidgetTree, AnIdleNodeOverChildrenAtWorkLeavesItsOwnUpdateOutUntilItselfWakes) {
    // holder (shown, idle once marked) holds busy (at work); each case acts between steps (after two, the second of
    // which leaves holder's update out), then the next step's log and the one after it.
    struct Tree {
        RecordingWidget *holder, *busy;
    };
    const auto build = [&] {
        Tree t{Make("holder", 0, 0, 50, 50), Make("busy", 0, 0, 10, 10)};
        t.holder->idle = true;
        t.holder->AddChild(t.busy);
        manager.AddChild(t.holder);
        manager.MarkTreeDirty();
        return t;
    };
    RecordingImage screen(200, 200);
    const struct {
        const char* name;
        RecordingWidget* Tree::*actor;
        std::function<void(Tree&)> action;
        Log step;
        Log next;
    } cases[] = {
        {"nothing", nullptr, [](Tree&) {}, {"busy:Update"}, {"busy:Update"}},
        {"only its child woken", nullptr, [](Tree& t) { t.busy->WakeUpdate(); }, {"busy:Update"}, {"busy:Update"}},
        {"woken itself", nullptr, [](Tree& t) { t.holder->WakeUpdate(); }, {"holder:Update", "busy:Update"},
         {"busy:Update"}},
        {"drawn: its update marks it again", nullptr,
         [&](Tree&) {
             manager.drawImage = &screen;
             manager.DrawScreen();
             manager.drawImage = nullptr;
         },
         {"holder:Update", "busy:Update"},
         {"holder:Update", "busy:Update"}},
        {"hidden, then at rest hidden", nullptr, [](Tree& t) { t.holder->visible = false; },
         {"holder:Update", "busy:Update"}, {"busy:Update"}},
        {"no longer idle, woken", nullptr, [](Tree& t) { t.holder->idle = false, t.holder->WakeUpdate(); },
         {"holder:Update", "busy:Update"}, {"holder:Update", "busy:Update"}},
        {"woken by its own update", nullptr,
         [](Tree& t) {
             t.holder->WakeUpdate();
             t.holder->onUpdate = [&t] { t.holder->WakeUpdate(); };
         },
         {"holder:Update", "busy:Update"}, {"holder:Update", "busy:Update"}},
    };
    PlayActions(build, cases);

    // Left out, its update still counts as made in the step.
    Tree t = build();
    for (int step = 0; step < 4; ++step) {
        manager.UpdateFrame();
    }
    EXPECT_EQ(t.holder->updateCount, 4u);
    EXPECT_EQ(t.holder->lastManagerUpdate, manager.updateCount);
    manager.RemoveAllChildren(false, true);
}

TEST_F(WidgetTree, TheWalkOverChildrenAtWorkUpdatesEachOnceAStepInOrder) {
    // top holds row (a, d at work; b, c, e resting) and mover (at work); each case runs its action in the update
    // of the named widget, in the third step (the first two walk everything, then only what works).
    struct Tree {
        RecordingWidget *top, *row, *a, *b, *c, *d, *e, *mover;
    };
    const auto build = [&] {
        Tree t{Make("top"), Make("row"), Make("a"), Make("b"), Make("c"), Make("d"), Make("e"), Make("mover")};
        t.b->idle = t.c->idle = t.e->idle = true;
        for (RecordingWidget* w : {t.a, t.b, t.c, t.d, t.e}) {
            t.row->AddChild(w);
        }
        t.top->AddChild(t.row);
        t.top->AddChild(t.mover);
        manager.AddChild(t.top);
        manager.MarkTreeDirty();  // shown, the resting ones rest only while marked
        return t;
    };
    const struct {
        const char* name;
        RecordingWidget* Tree::*actor;
        std::function<void(Tree&)> action;
        Log step;  // the step of the action
        Log next;  // the step after it
    } cases[] = {
        {"a resting child woken ahead of the walk", &Tree::a, [](Tree& t) { t.c->WakeUpdate(); },
         {"top:Update", "row:Update", "a:Update", "c:Update", "d:Update", "mover:Update"},
         {"top:Update", "row:Update", "a:Update", "d:Update", "mover:Update"}},
        {"a resting child woken behind the walk", &Tree::d, [](Tree& t) { t.b->WakeUpdate(); },
         {"top:Update", "row:Update", "a:Update", "d:Update", "mover:Update"},
         {"top:Update", "row:Update", "a:Update", "b:Update", "d:Update", "mover:Update"}},
        {"a passed child woken and brought ahead of the walk", &Tree::d,
         [](Tree& t) {
             t.row->BringChildToFront(t.b);
             t.b->WakeUpdate();
         },
         {"top:Update", "row:Update", "a:Update", "d:Update", "b:OrderChanged", "mover:Update"},
         {"top:Update", "row:Update", "a:Update", "d:Update", "b:Update", "mover:Update"}},
        {"the walked row brought ahead of the walk", &Tree::mover,
         [](Tree& t) {
             t.top->BringChildToFront(t.row);
             t.c->WakeUpdate();
         },
         {"top:Update", "row:Update", "a:Update", "d:Update", "mover:Update", "row:OrderChanged"},
         {"top:Update", "mover:Update", "row:Update", "a:Update", "c:Update", "d:Update"}},
        {"the walked row hidden, then brought ahead", &Tree::mover,
         [](Tree& t) {
             t.row->SetVisible(false);
             t.top->BringChildToFront(t.row);
         },
         {"top:Update", "row:Update", "a:Update", "d:Update", "mover:Update", "row:OrderChanged"},
         {"top:Update", "mover:Update", "row:Update", "a:Update", "b:Update", "c:Update", "d:Update",
          "e:Update"}},
    };
    PlayActions(build, cases);
}

TEST_F(WidgetTree, ChildrenWokenOutsideTheWalkOverThemJoinItInTheirPlace) {
    // row holds a, b, c, d, e; a and d at work. e is sent to the back first, so the places differ from the order
    // the children were added in: e, a, b, c, d.
    struct Tree {
        RecordingWidget *top, *row, *a, *b, *c, *d, *e, *after;
    };
    const auto build = [&] {
        Tree t{Make("top"), Make("row"), Make("a"), Make("b"), Make("c"), Make("d"), Make("e"), Make("after")};
        t.b->idle = t.c->idle = t.e->idle = true;
        for (RecordingWidget* w : {t.a, t.b, t.c, t.d, t.e}) {
            t.row->AddChild(w);
        }
        t.row->SendChildToBack(t.e);
        t.top->AddChild(t.row);
        t.top->AddChild(t.after);
        manager.AddChild(t.top);
        manager.MarkTreeDirty();
        return t;
    };
    const struct {
        const char* name;
        RecordingWidget* Tree::*actor;  // null: between the steps
        std::function<void(Tree&)> action;
        Log step;  // the step of the action (between steps: the step after it)
        Log next;
    } cases[] = {
        {"between steps, the later first", nullptr,
         [](Tree& t) {
             t.c->WakeUpdate();
             t.e->WakeUpdate();
         },
         {"top:Update", "row:Update", "e:Update", "a:Update", "c:Update", "d:Update", "after:Update"},
         {"top:Update", "row:Update", "a:Update", "d:Update", "after:Update"}},
        {"by their parent's update", &Tree::row,
         [](Tree& t) {
             t.c->WakeUpdate();
             t.b->WakeUpdate();
             t.e->WakeUpdate();
         },
         {"top:Update", "row:Update", "e:Update", "a:Update", "b:Update", "c:Update", "d:Update", "after:Update"},
         {"top:Update", "row:Update", "a:Update", "d:Update", "after:Update"}},
        {"after their parent's walk in the same step", &Tree::after, [](Tree& t) { t.b->WakeUpdate(); },
         {"top:Update", "row:Update", "a:Update", "d:Update", "after:Update"},
         {"top:Update", "row:Update", "a:Update", "b:Update", "d:Update", "after:Update"}},
        {"hidden between steps", nullptr,
         [](Tree& t) {
             t.c->SetVisible(false);
             t.e->SetVisible(false);
         },
         {"top:Update", "row:Update", "e:Update", "a:Update", "c:Update", "d:Update", "after:Update"},
         {"top:Update", "row:Update", "a:Update", "d:Update", "after:Update"}},
    };
    PlayActions(build, cases);
}

TEST_F(WidgetTree, ACoastingLeafTakesItsCoastingUpdateInItsPlaceUntilSomethingWakesIt) {
    // top holds a (coasting), b (at work), c (coasting, hidden) and d (coasting, holding nothing yet).
    auto* top = Make("top");
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    auto* d = Make("d");
    a->coasts = c->coasts = d->coasts = true;
    c->visible = false;
    for (auto* w : {a, b, c, d}) {
        top->AddChild(w);
    }
    manager.AddChild(top);
    manager.MarkTreeDirty();
    const auto step = [&] {
        log.clear();
        manager.UpdateFrame();
        return log;
    };
    EXPECT_EQ(step(), (Log{"top:Update", "a:Update", "b:Update", "c:Update", "d:Update"}));
    EXPECT_EQ(step(), (Log{"top:Update", "a:Coast", "b:Update", "c:Coast", "d:Coast"}));

    // The flags decide as they decide over a whole update.
    top->flagsMod.remove = Plix::WidgetFlagUpdate;
    a->flagsMod.add = Plix::WidgetFlagMarkDirty;
    ClearDirty(manager);
    EXPECT_EQ(step(), (Log{}));
    EXPECT_TRUE(a->dirty);
    top->flagsMod = {};
    a->flagsMod = {};

    // A wake, a draw's taking the mark or a child added gives one whole update, after which the question is asked
    // again.
    a->WakeUpdate();
    c->MarkDrawn();
    auto* e = Make("e");
    d->AddChild(e);
    EXPECT_EQ(step(), (Log{"top:Update", "a:Update", "b:Update", "c:Update", "d:Update", "e:Update"}));
    a->coasts = false;
    a->WakeUpdate();
    EXPECT_EQ(step(), (Log{"top:Update", "a:Update", "b:Update", "c:Coast", "d:Update", "e:Update"}));
    EXPECT_EQ(step(), (Log{"top:Update", "a:Update", "b:Update", "c:Coast", "d:Update", "e:Update"}))
        << "a node with children does not coast";
    manager.RemoveAllChildren(false, true);
}

TEST_F(WidgetTree, OwedCoastingStepsCountAlikeInTheListOfChildrenAtWorkAndInTheWholeWalk) {
    // Two equal trees, each: top holds a (owing its steps), reader (at work), c (owing), z (resting); shelf, after
    // top, holds p and q (owing), later r (at work) too. The first is walked as it comes, over its lists of
    // children at work, where the owing children that lead a list are counted at once; the second is sent over
    // every child at every step. The reader pays what a, c and p owe at some steps, in its update (a lies behind
    // it, c in front, p in the next node); other steps hide, mark, gate, wake or add. Every log and every count
    // (the first tree's handed over first) must agree.
    struct Tree {
        Log log;
        FakeHost host;
        Plix::WidgetManager root{&host};
        std::vector<std::unique_ptr<RecordingWidget>> widgets;
        RecordingWidget *top, *a, *reader, *c, *z, *shelf, *p, *q;
        RecordingWidget* Add(const char* name, Plix::WidgetContainer* parent) {
            widgets.push_back(std::make_unique<RecordingWidget>(log, name));
            parent->AddChild(widgets.back().get());
            return widgets.back().get();
        }
        Tree() {
            top = Add("top", &root);
            a = Add("a", top);
            reader = Add("reader", top);
            c = Add("c", top);
            z = Add("z", top);
            shelf = Add("shelf", &root);
            p = Add("p", shelf);
            q = Add("q", shelf);
            a->coasts = c->coasts = a->defers = c->defers = true;
            p->coasts = q->coasts = p->defers = q->defers = true;
            z->idle = true;
            root.MarkTreeDirty();
        }
        ~Tree() { root.RemoveAllChildren(false, true); }
    };
    Tree listed;
    Tree whole;
    const std::function<void(Tree&)> changes[] = {
        nullptr, nullptr, nullptr, nullptr,
        [](Tree& t) { t.reader->onUpdate = [&t] { t.a->PayCoastOwed(), t.c->PayCoastOwed(); }; },
        [](Tree& t) { t.reader->onUpdate = nullptr; },
        nullptr, nullptr,
        [](Tree& t) { t.c->PayCoastOwed(); },
        [](Tree& t) { t.a->flagsMod.add = Plix::WidgetFlagMarkDirty, t.a->dirty = false; },
        [](Tree& t) { t.a->flagsMod = {}; },
        [](Tree& t) { t.top->flagsMod.remove = Plix::WidgetFlagUpdate; },
        [](Tree& t) { t.top->flagsMod = {}; },
        nullptr,
        [](Tree& t) { t.c->visible = false; },  // written straight, without a wake
        nullptr,
        [](Tree& t) { t.reader->onUpdate = [&t] { t.c->WakeUpdate(); }; },
        [](Tree& t) { t.reader->onUpdate = [&t] { t.a->PayCoastOwed(); }; },
        nullptr, nullptr,
        [](Tree& t) { t.a->PayCoastOwed(), t.c->PayCoastOwed(); },
        [](Tree& t) { t.reader->onUpdate = [&t] { t.p->PayCoastOwed(); }; },
        [](Tree& t) { t.reader->onUpdate = nullptr; },
        nullptr, nullptr,
        [](Tree& t) { t.q->WakeUpdate(); },
        nullptr, nullptr, nullptr,
        [](Tree& t) { t.p->flagsMod.remove = Plix::WidgetFlagUpdate; },
        nullptr,
        [](Tree& t) { t.p->flagsMod = {}; },
        nullptr, nullptr,
        [](Tree& t) { t.Add("r", t.shelf); },
        nullptr, nullptr, nullptr,
        [](Tree& t) { t.reader->onUpdate = [&t] { t.q->PayCoastOwed(); }; },
        [](Tree& t) { t.reader->onUpdate = nullptr; },
        nullptr, nullptr,
        [](Tree& t) { t.q->SetVisible(false); },
        nullptr, nullptr,
        [](Tree& t) { t.shelf->flagsMod.remove = Plix::WidgetFlagUpdate; },
        [](Tree& t) { t.shelf->flagsMod = {}; },
        nullptr, nullptr,
        [](Tree& t) {
            t.root.lostFocusFlagsMod.add = Plix::WidgetFlagMarkDirty;
            t.root.HandleAppFocusLost();
            t.p->dirty = t.q->dirty = false;
        },
        [](Tree& t) { t.root.HandleAppFocusGained(); },
        nullptr, nullptr,
        [](Tree& t) { t.p->PayCoastOwed(), t.q->PayCoastOwed(); },
    };
    const auto counts = [](const Tree& t) {
        std::string s;
        for (const RecordingWidget* w : {t.a, t.c, t.p, t.q}) {
            s += w->Name() + " owes " + std::to_string(w->coastOwed) + " counted " + std::to_string(w->updateCount) +
                 " at " + std::to_string(w->lastManagerUpdate) + (w->walkHidden ? " hidden" : "") +
                 (w->dirty ? " marked" : "") + (w->coasting ? " coasting" : "") + "; ";
        }
        return s;
    };
    int owedInList = 0;
    int counted = 0;
    for (std::size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (changes[step]) {
            changes[step](listed);
            changes[step](whole);
        }
        owedInList += listed.top->awakeKnown && listed.a->coasting && listed.a->coastDefers;
        whole.top->awakeKnown = whole.shelf->awakeKnown = false;
        listed.root.UpdateFrame();
        whole.root.UpdateFrame();
        EXPECT_EQ(listed.log, whole.log);
        counted += listed.top->batchSteps != 0 && listed.shelf->batchSteps != 0;
        listed.top->SettleOwedSteps();
        listed.shelf->SettleOwedSteps();
        EXPECT_EQ(counts(listed), counts(whole));
    }
    EXPECT_GT(owedInList, 10) << "most steps pass the owing children in the list";
    EXPECT_GT(counted, 10) << "most steps count them at once, at their parent";
}

TEST_F(WidgetTree, AModalBaseInsideALeftOutSubtreeStillSplitsBehindFromFront) {
    // The widgets behind the modal base are marked dirty on each update, those in front are not.
    for (const bool holderIdle : {true, false}) {
        SCOPED_TRACE(holderIdle ? "left out with its hidden holder" : "left out below a hidden holder at work");
        auto* back = Make("back");
        auto* top = Make("top");
        auto* holder = Make("holder");
        auto* dialog = Make("dialog");
        auto* front = Make("front");
        holder->visible = false;
        holder->idle = holderIdle;
        dialog->idle = true;
        holder->AddChild(dialog);
        top->AddChild(holder);
        for (auto* w : {back, top, front}) {
            manager.AddChild(w);
        }
        manager.PushModalWithFlags(dialog, Plix::WidgetFlagsMod{Plix::WidgetFlagMarkDirty, 0});
        for (int update = 0; update < 3; ++update) {
            ClearDirty(manager);
            log.clear();
            manager.UpdateFrame();
            EXPECT_TRUE(back->dirty);
            EXPECT_FALSE(front->dirty) << "update " << update;
        }
        EXPECT_EQ(Count("dialog:Update"), 0) << "left out";
        manager.PopModal(dialog);
        manager.RemoveAllChildren(false, true);
    }
}

TEST_F(WidgetTree, HidingMarksSiblingsBehindUpToTheFirstOpaqueCoverAndInFront) {
    // Back to front: far (behind the cover), cover (opaque, covers target), glass (transparent), target, top.
    auto* far = Make("far", 0, 0, 100, 100);
    auto* cover = Make("cover", 0, 0, 100, 100);
    auto* glass = Make("glass", 10, 10, 50, 50);
    auto* target = Make("target", 20, 20, 30, 30);
    auto* top = Make("top", 45, 45, 30, 30);
    auto* touching = Make("touching", 50, 20, 10, 10);  // meets the target's right edge only
    glass->hasTransparency = true;
    for (auto* w : {far, cover, glass, target, top, touching}) {
        manager.AddChild(w);
    }
    ClearDirty(manager);
    target->SetVisible(false);
    // The opaque cover ends the pass behind ("far" stays clean); redrawing it takes everything in front that
    // overlaps it. The hidden widget keeps its own mark until it is drawn again.
    EXPECT_EQ(Dirty(manager), (Names{"cover", "glass", "target", "top", "touching"}));

    ClearDirty(manager);
    target->SetVisible(true);  // showing marks the widget and what overlaps it in front
    EXPECT_EQ(Dirty(manager), (Names{"target", "top"}));

    // A widget with alpha marks fully even through the plain path.
    ClearDirty(manager);
    target->hasAlpha = true;
    target->MarkDirty();
    EXPECT_EQ(Dirty(manager), (Names{"cover", "glass", "target", "top", "touching"}));
    manager.RemoveAllChildren(false, false);
}

TEST_F(WidgetTree, RemovingASubtreeDetachesEveryDescendant) {
    auto* top = Make("top", 0, 0, 100, 100);
    auto* mid = Make("mid", 10, 10, 50, 50);
    auto* leaf = Make("leaf", 5, 5, 10, 10);
    leaf->wantsFocus = true;
    mid->AddChild(leaf);
    top->AddChild(mid);
    EXPECT_EQ(leaf->manager, nullptr);
    manager.AddChild(top);
    EXPECT_EQ(leaf->manager, &manager) << "attaching the top attaches the subtree";
    EXPECT_EQ(leaf->GetAbsolutePosition(), (Plix::Point{15, 15}));
    EXPECT_TRUE(manager.IsBehind(top, leaf));
    EXPECT_FALSE(manager.IsBehind(leaf, mid));
    EXPECT_FALSE(manager.IsBehind(mid, mid));

    manager.HandleMouseDown(17, 17, 1);
    EXPECT_EQ(manager.focusWidget, leaf);
    EXPECT_EQ(manager.downWidget, leaf);
    manager.RemoveChild(top);
    EXPECT_EQ(top->parent, nullptr);
    EXPECT_EQ(mid->manager, nullptr);
    EXPECT_EQ(leaf->manager, nullptr);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_EQ(manager.downWidget, nullptr);
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_GE(Count("leaf:Removed"), 1);
    EXPECT_TRUE(manager.dirty);
}

TEST_F(WidgetTree, DeletingAnAttachedWidgetLeavesNoDanglingPointers) {
    auto* top = Make("top", 0, 0, 100, 100);
    manager.AddChild(top);
    auto child = std::make_unique<RecordingWidget>(log, "child", 10, 10, 20, 20);
    child->wantsFocus = true;
    top->AddChild(child.get());
    auto dialog = std::make_unique<RecordingWidget>(log, "dialog", 50, 50, 20, 20);
    manager.AddChild(dialog.get());
    manager.HandleMouseDown(15, 15, 1);
    manager.PushModal(dialog.get());
    ASSERT_EQ(manager.modalStack.back().prevFocusWidget, child.get());

    child.reset();
    EXPECT_TRUE(top->children.empty());
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_EQ(manager.downWidget, nullptr);
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_EQ(manager.modalStack.back().prevFocusWidget, nullptr);
    dialog.reset();
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    manager.HandleMouseMove(15, 15);
    manager.HandleMouseUp(15, 15, 1);

    // A container going away first leaves its children detached.
    auto owner = std::make_unique<RecordingWidget>(log, "owner");
    auto orphan = std::make_unique<RecordingWidget>(log, "orphan");
    owner->AddChild(orphan.get());
    owner.reset();
    EXPECT_EQ(orphan->parent, nullptr);

    // A detached subtree can still be drawn.
    auto loose = std::make_unique<RecordingWidget>(log, "loose", 0, 0, 5, 5);
    RecordingImage image(10, 10);
    Plix::Graphics g(&image);
    Plix::TraversalFlags tf{Plix::WidgetFlagDraw, Plix::WidgetFlagDraw, true};
    loose->DrawTree(tf, g);
    EXPECT_EQ(log.back(), "loose:Draw at 0,0 clip 0,0,10,10");
}

}  // namespace
