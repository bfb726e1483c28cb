#include "framework/widgets/widget_container.h"

#include <algorithm>
#include <iterator>

#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"

namespace Plix {

namespace {

// Only widgets have parents, so a node with a parent is a widget.
Widget* AsWidget(WidgetContainer* node) { return static_cast<Widget*>(node); }

// Which of a and b a depth-first walk (parents first, children back to front) meets first: 1 a, 2 b, 0 neither.
int FirstMet(const WidgetContainer* node, const WidgetContainer* a, const WidgetContainer* b) {
    if (node == a) {
        return 1;
    }
    if (node == b) {
        return 2;
    }
    for (const Widget* child : node->children) {
        if (int found = FirstMet(child, a, b)) {
            return found;
        }
    }
    return 0;
}

}  // namespace

WidgetContainer::~WidgetContainer() {
    if (owedBatch) {
        EndOwedBatch();
    }
    for (Widget* child : children) {
        child->parent = nullptr;
    }
}

Rect WidgetContainer::GetRect() const { return Rect(x, y, width, height); }

bool WidgetContainer::Overlaps(const WidgetContainer& other) const {
    const Rect overlap = GetRect().Intersection(other.GetRect());
    return overlap.width > 0 && overlap.height > 0;
}

void WidgetContainer::AddChild(Widget* widget) {
    if (!widget || HasChild(widget)) {
        return;
    }
    InsertByPriority(children.end(), widget);
    widget->manager = manager;
    widget->parent = this;
    widget->WakeUpdate();  // this node's children changed too
    if (manager) {
        widget->OnAddedToManager(manager);
        widget->MarkDirtyFull();
        manager->RecheckMouseOver();
    }
    MarkDirty();
}

void WidgetContainer::DetachFromManager(Widget* widget) {
    WidgetManager* owner = widget->manager;
    if (!owner) {
        return;
    }
    for (Widget* child : widget->children) {
        DetachFromManager(child);
    }
    owner->ForgetWidget(widget);
    for (ModalEntry& entry : owner->modalStack) {
        if (entry.prevBaseModalWidget == widget) {
            entry.prevBaseModalWidget = nullptr;
        }
        if (entry.prevFocusWidget == widget) {
            entry.prevFocusWidget = nullptr;
        }
    }
    widget->OnRemovedFromManager(owner);
    widget->MarkChildDirtyFull(widget);  // the area it covered is redrawn
    widget->manager = nullptr;
}

void WidgetContainer::RemoveChild(Widget* widget) {
    if (!HasChild(widget)) {
        return;
    }
    DetachFromManager(widget);
    widget->parent = nullptr;
    EraseChild(widget);
}

bool WidgetContainer::EraseChild(Widget* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) {
        return false;
    }
    HitChanges::Note();
    // What this step's walk left alone is marked before the list changes; the child's subtree may be walked once
    // more elsewhere.
    if (owedBatch) {
        EndOwedBatch();
    }
    SettlePass(false);
    awakeKnown = false;
    child->SettlePass(true);
    // A walk standing on the child goes on from the next one.
    if (it == updateCursor) {
        ++updateCursor;
        cursorMoved = true;
    }
    children.erase(it);
    return true;
}

bool WidgetContainer::HasChild(const Widget* widget) const {
    return std::find(children.begin(), children.end(), widget) != children.end();
}

void WidgetContainer::ForgetWidget(Widget*) {}

void WidgetContainer::RemoveAllChildren(bool deleteChildren, bool recursive) {
    while (!children.empty()) {
        Widget* child = children.front();
        RemoveChild(child);
        if (recursive) {
            child->RemoveAllChildren(deleteChildren, recursive);
        }
        if (deleteChildren) {
            delete child;
        }
    }
}

void WidgetContainer::SetFocus(Widget*) {}

bool WidgetContainer::IsBehind(const WidgetContainer* a, const WidgetContainer* b) const {
    // Nothing is behind itself: a modal dialog that took the focus as it opened keeps it.
    return a != b && FirstMet(this, a, b) == 1;
}

void WidgetContainer::MarkTreeDirty() {
    MarkDirty();
    for (Widget* child : children) {
        child->dirty = true;
        child->MarkTreeDirty();
    }
}

// Keeps the list sorted by priority; among equal priorities the start position decides.
void WidgetContainer::InsertByPriority(ChildList::iterator p, Widget* widget) {
    HitChanges::Note();
    if (owedBatch) {
        EndOwedBatch();
    }
    SettlePass(false);
    awakeKnown = false;
    const int z = widget->zPriority;
    while (p != children.end() && (*p)->zPriority < z) {
        ++p;
    }
    if (p == children.end() || (p != children.begin() && (*p)->zPriority != z)) {
        for (;;) {
            if (p == children.begin()) {
                break;
            }
            --p;
            if ((*p)->zPriority <= z) {
                ++p;
                break;
            }
        }
    }
    widget->placeInParent = children.insert(p, widget);
    uint32_t order = 0;
    for (Widget* child : children) {
        child->childOrder = order++;
    }
}

void WidgetContainer::BringChildToFront(Widget* child) {
    if (!EraseChild(child)) {
        return;
    }
    InsertByPriority(children.end(), child);
    child->OnOrderChanged();
}

void WidgetContainer::SendChildToBack(Widget* child) {
    if (!EraseChild(child)) {
        return;
    }
    InsertByPriority(children.begin(), child);
    child->OnOrderChanged();
}

void WidgetContainer::PlaceChildBehind(Widget* child, Widget* sibling) {
    if (!EraseChild(child)) {
        return;
    }
    InsertByPriority(std::find(children.begin(), children.end(), sibling), child);
    child->OnOrderChanged();
}

void WidgetContainer::PlaceChildInFront(Widget* child, Widget* sibling) {
    if (!EraseChild(child)) {
        return;
    }
    auto start = std::find(children.begin(), children.end(), sibling);
    if (start != children.end()) {
        ++start;
    }
    InsertByPriority(start, child);
    child->OnOrderChanged();
}

Point WidgetContainer::GetAbsolutePosition() const {
    Point position{x, y};
    if (parent) {
        const Point above = parent->GetAbsolutePosition();
        position.x += above.x;
        position.y += above.y;
    }
    return position;
}

void WidgetContainer::MarkChildDirty(Widget* child) {
    if (child->dirty) {
        return;
    }
    MarkDirty();
    child->dirty = true;
    if (parent) {
        return;  // only the top level looks at siblings
    }
    if (child->hasAlpha) {
        MarkChildDirtyFull(child);
        return;
    }
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) {
        return;
    }
    for (++it; it != children.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->visible && sibling->Overlaps(*child)) {
            MarkChildDirty(sibling);
        }
    }
}

void WidgetContainer::MarkDirty() {
    if (parent) {
        parent->MarkChildDirty(AsWidget(this));
    } else {
        dirty = true;
    }
}

void WidgetContainer::MarkChildDirtyFull(Widget* child) {
    MarkDirtyFull();
    child->dirty = true;
    if (parent) {
        return;
    }
    // Every shown widget at the top marked already (as between two draws): the walks below would mark nothing.
    if (std::all_of(children.begin(), children.end(), [](const Widget* w) { return w->dirty || !w->visible; })) {
        return;
    }
    const auto position = std::find(children.begin(), children.end(), child);
    if (position == children.end()) {
        return;
    }
    // Behind, nearest first, until an opaque sibling covers the whole visible area of the child.
    for (auto it = std::make_reverse_iterator(position); it != children.rend(); ++it) {
        Widget* sibling = *it;
        if (!sibling->visible) {
            continue;
        }
        if (!sibling->hasTransparency && !sibling->hasAlpha) {
            const Rect area = child->GetRect().Intersection(Rect(0, 0, width, height));
            if (sibling->ContainsPoint(area.x, area.y) &&
                sibling->ContainsPoint(area.x + area.width - 1, area.y + area.height - 1)) {
                sibling->MarkDirty();
                break;
            }
        }
        if (sibling->Overlaps(*child)) {
            MarkChildDirty(sibling);
        }
    }
    for (auto it = position; it != children.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->visible && sibling->Overlaps(*child)) {
            MarkChildDirty(sibling);
        }
    }
}

void WidgetContainer::MarkDirtyFull() {
    WidgetContainer* node = this;
    while (node->parent && node->parent->parent) {
        node->dirty = true;
        node = node->parent;
    }
    if (node->parent) {
        node->parent->MarkChildDirtyFull(AsWidget(node));
    } else {
        node->dirty = true;
    }
}

void WidgetContainer::OnAddedToManager(WidgetManager* newManager) {
    for (Widget* child : children) {
        child->manager = newManager;
        child->OnAddedToManager(newManager);
        MarkDirty();
    }
}

void WidgetContainer::OnRemovedFromManager(WidgetManager* oldManager) {
    for (Widget* child : children) {
        oldManager->ForgetWidget(child);
        child->OnRemovedFromManager(oldManager);
        child->manager = nullptr;
    }
    if (oldManager->popupWidget == this) {
        oldManager->popupWidget = nullptr;
    }
}

void WidgetContainer::Update() { ++updateCount; }

void WidgetContainer::UpdateTree(TraversalFlags& tf) {
    const int savedFront = tf.frontFlags;
    const int savedBehind = tf.behindFlags;
    tf.frontFlags = flagsMod.Apply(tf.frontFlags);
    tf.behindFlags = flagsMod.Apply(tf.behindFlags);
    const int flags = tf.Effective();
    if (flags & WidgetFlagMarkDirty) {
        MarkDirty();
    }
    if (manager) {
        // Held true while the walk is inside; a wake on the way clears them.
        updateIdle = true;
        inWalk = true;
        const bool sameHidden = walkHidden == tf.hidden;
        walkHidden = tf.hidden;
        ownIdle = ownIdle && sameHidden;  // answered as it lay then
        bool idle = false;
        if ((flags & WidgetFlagUpdate) && manager->updateCount != lastManagerUpdate) {
            lastManagerUpdate = manager->updateCount;
            if (ownIdle) {
                // Woken only by its children: its own update would change nothing (a screen that only holds them).
                ++updateCount;
                idle = true;
            } else {
                coasting = true;
                ownIdle = true;
                PayCoastOwed();
                Update();
                idle = (tf.hidden || dirty) && UpdateIsIdle();
                ownIdle = ownIdle && idle;
                coasting = coasting && !idle && children.empty() && UpdateCoasts();
                coastDefers = coasting && CoastDefers();
            }
        }
        if (childrenIdle && sameHidden) {
            // A node with work of its own whose children rest as they did: the modal base among them is passed.
            PassModalBaseWithin(*this, tf);
        } else if (children.empty()) {
            // What the walk over no children leaves behind, without the walk: most of the tree's nodes are leaves.
            updateCursor = children.end();
            cursorMoved = true;
            childrenIdle = true;
        } else {
            childrenIdle = true;
            childrenIdle = UpdateChildren(tf, sameHidden) && childrenIdle;
        }
        updateIdle = updateIdle && idle && childrenIdle;
        inWalk = false;
    }
    tf.frontFlags = savedFront;
    tf.behindFlags = savedBehind;
}

void WidgetContainer::WalkChild(Widget& child, TraversalFlags& tf) {
    if (child.coasting) {
        child.CoastTree(tf);
    } else {
        child.UpdateTree(tf);
    }
}

void WidgetContainer::CoastTree(const TraversalFlags& tf) {
    const int flags = flagsMod.Apply(tf.Effective());
    if (flags & WidgetFlagMarkDirty) {
        MarkDirty();
    }
    walkHidden = tf.hidden;
    if ((flags & WidgetFlagUpdate) && manager->updateCount != lastManagerUpdate) {
        lastManagerUpdate = manager->updateCount;
        if (!coastDefers) {
            PayCoastOwed();
            CoastUpdate();
            return;
        }
        const int frameMs = FrameTimeMs();
        if (frameMs != coastOwedMs) {
            PayCoastOwed();
            coastOwedMs = frameMs;
        }
        ++coastOwed;
        ++updateCount;  // as the update it stands for would count itself
    }
}

bool WidgetContainer::UpdateChildren(TraversalFlags& tf, bool sameHidden) {
    const bool walking = walkingChildren;
    walkingChildren = true;
    const bool hidden = tf.hidden;
    bool idle = true;
    const uint32_t step = manager->updateCount;
    if (loopStep == step) {
        SettlePass(false);  // walked once more in the same step
    }
    loopStep = step;
    // The list of children at work holds while no child woke and the list did not change; the children left
    // alone lie as hidden, or as shown, as they did; past the modal base they all take the same flags.
    if (awakeKnown && sameHidden && tf.pastModal) {
        passStep = step;
        passFlags = tf.frontFlags;
        passInLoop = true;
        if (!UpdateAwakeChildren(tf, idle)) {
            if (owedBatch) {
                EndOwedBatch();  // before the walk from the cursor adds to the list
            }
            awakeKnown = false;
            UpdateChildrenFrom(tf, hidden, idle);
        }
        passInLoop = false;
    } else {
        if (owedBatch) {
            EndOwedBatch();
        }
        awakeChildren.clear();
        awakeKnown = true;  // a wake or a change on the way clears it
        updateCursor = children.begin();
        UpdateChildrenFrom(tf, hidden, idle);
    }
    tf.hidden = hidden;
    walkingChildren = walking;
    return idle;
}

[[gnu::always_inline]] inline bool WidgetContainer::OweCoastStep(int frontFlags, bool hidden, uint32_t step,
                                                                  int frameMs) {
    const int flags = flagsMod.Apply(frontFlags);
    const bool updates = (flags & WidgetFlagUpdate) && lastManagerUpdate != step;
    // A mark to make, or owed steps to pay first at another frame length, take the walk's own way.
    if ((flags & WidgetFlagMarkDirty) || (updates && frameMs != coastOwedMs)) [[unlikely]] {
        return false;
    }
    walkHidden = hidden || !AsWidget(this)->visible;
    if (updates) {
        lastManagerUpdate = step;
        ++coastOwed;
        ++updateCount;
    }
    return true;
}

bool WidgetContainer::UpdateAwakeChildren(TraversalFlags& tf, bool& idle) {
    const bool hidden = tf.hidden;
    const uint32_t step = passStep;
    // The children of the batch lead the list: their step is counted before any child's code runs, as it would be
    // child by child.
    std::size_t first = 0;
    if (owedBatch) {
        if (FrameTimeMs() == batchMs && tf.frontFlags == batchFront && step != batchStep &&
            FlagChanges::Count() == batchFlagChanges) {
            // Nothing of theirs changed since their last step (a change ends the batch): each would be counted alike.
            ++batchSteps;
            batchStep = step;
            idle = false;
            first = batchCount;
        } else {
            EndOwedBatch();
        }
    }
    // Read once for the children whose steps are owed, and again once a child's own code has run.
    bool frameKnown = false;
    int frameMs = 0;
    std::size_t leading = 0;  // the children owing from the list's start, none of whose code ran yet
    std::size_t kept = first;
    for (std::size_t k = first; k < awakeChildren.size(); ++k) {
        const ChildList::iterator at = awakeChildren[k];
        Widget* child = *at;
        if (child->coasting && child->coastDefers) {
            // Counting an owed step runs no code: nothing the walk holds can change on the way (a coasting node
            // is never idle, so it stays in the list).
            if (!frameKnown) {
                frameMs = FrameTimeMs();
                frameKnown = true;
            }
            if (child->OweCoastStep(tf.frontFlags, hidden, step, frameMs)) {
                idle = false;
                if (kept != k) {
                    awakeChildren[kept] = at;
                }
                leading += kept == leading;
                ++kept;
                continue;
            }
        }
        frameKnown = false;
        updateCursor = at;
        cursorMoved = false;
        tf.hidden = hidden || !child->visible;
        WalkChild(*child, tf);
        if (!awakeKnown || passStep != step) {
            // A child woke, the list changed or what was left alone was marked: the walk goes on over every
            // child from the cursor, as the full walk would.
            if (cursorMoved) {
                idle = false;
            } else {
                idle = idle && child->updateIdle;
                ++updateCursor;
            }
            return false;
        }
        if (!child->updateIdle) {
            idle = false;
            awakeChildren[kept++] = at;
        }
    }
    awakeChildren.resize(kept);
    updateCursor = children.end();
    cursorMoved = true;
    if (first == 0 && leading != 0) {
        BeginOwedBatch(tf, step, leading);
    }
    return true;
}

void WidgetContainer::BeginOwedBatch(const TraversalFlags& tf, uint32_t step, std::size_t count) {
    // Each must have owed the step just now, at one frame length, as the batch will count the next ones (and each
    // must owe one, so that a reader of its steps takes the batch's first).
    const int frameMs = (*awakeChildren.front())->coastOwedMs;
    for (std::size_t k = 0; k < count; ++k) {
        const Widget* child = *awakeChildren[k];
        if ((child->flagsMod.Apply(tf.frontFlags) & (WidgetFlagUpdate | WidgetFlagMarkDirty)) != WidgetFlagUpdate ||
            !child->coasting || !child->coastDefers || child->lastManagerUpdate != step || child->coastOwed == 0 ||
            child->coastOwedMs != frameMs) {
            return;
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        (*awakeChildren[k])->inOwedBatch = true;
    }
    owedBatch = true;
    batchCount = count;
    batchSteps = 0;
    batchStep = step;
    batchMs = frameMs;
    batchFront = tf.frontFlags;
    batchFlagChanges = FlagChanges::Count();
}

void WidgetContainer::SettleOwedSteps() {
    if (batchSteps == 0) {
        return;
    }
    for (std::size_t k = 0; k < batchCount; ++k) {
        Widget* child = *awakeChildren[k];
        child->coastOwed += batchSteps;
        child->updateCount += batchSteps;
        child->lastManagerUpdate = batchStep;
    }
    batchSteps = 0;
}

void WidgetContainer::EndOwedBatch() {
    SettleOwedSteps();
    owedBatch = false;
    for (std::size_t k = 0; k < batchCount; ++k) {
        (*awakeChildren[k])->inOwedBatch = false;
    }
    batchCount = 0;
}

void WidgetContainer::UpdateChildrenFrom(TraversalFlags& tf, bool hidden, bool& idle) {
    const ChildList::iterator end = children.end();
    ChildList::iterator at = updateCursor;
    for (;;) {
        // Children at rest run no code as they are passed: neither the list, the cursor, the modal base nor the
        // step can change until the next child at work, so they are passed in a tight loop.
        const Widget* const modal = manager->baseModalWidget;
        const uint32_t step = manager->updateCount;
        Widget* child = nullptr;
        bool childHidden = false;
        for (; at != end; ++at) {
            child = *at;
            if (child == modal) {
                tf.pastModal = true;
            }
            childHidden = hidden || !child->visible;
            if (!child->updateIdle || child->walkHidden != childHidden) {
                break;
            }
            PassIdleSubtree(*child, step, tf);
        }
        if (at == end) {
            updateCursor = end;
            cursorMoved = true;  // an enclosing walk of this node stops instead of advancing
            break;
        }
        // The cursor is shared with removals and reorders, which move it off a child they take away.
        updateCursor = at;
        cursorMoved = false;
        tf.hidden = childHidden;
        WalkChild(*child, tf);
        // A child taken away on the way (perhaps deleted) is not looked at again.
        if (cursorMoved) {
            idle = false;
        } else {
            idle = idle && child->updateIdle;
            if (!child->updateIdle) {
                awakeChildren.push_back(updateCursor);
            }
            ++updateCursor;
        }
        at = updateCursor;
    }
}

void WidgetContainer::LeaveRest() {
    if (!parent) {
        return;
    }
    if (parent->owedBatch) {
        parent->EndOwedBatch();  // the list changes
    }
    parent->SettlePass(false);
    if (!parent->awakeKnown) {
        return;
    }
    if (parent->walkingChildren) {
        parent->awakeKnown = false;
        return;
    }
    // Outside the parent's walk over its children the list holds with this child in its place.
    std::vector<ChildList::iterator>& awake = parent->awakeChildren;
    const auto place = std::upper_bound(awake.begin(), awake.end(), childOrder,
                                        [](uint32_t order, ChildList::iterator at) { return order < (*at)->childOrder; });
    awake.insert(place, placeInParent);
}

void WidgetContainer::SettlePass(bool below) {
    // A mark of the step matters only while its walk runs: the next step's walk compares with a new count.
    if (!manager || !manager->inWalk) {
        return;
    }
    const uint32_t step = manager->updateCount;
    if (passStep == step) {
        passStep = 0;
        for (auto it = children.begin(); it != children.end(); ++it) {
            Widget* child = *it;
            if (child->flagsMod.Apply(passFlags) & WidgetFlagUpdate) {
                child->lastManagerUpdate = step;
            }
            if (passInLoop && it == updateCursor) {
                break;  // those behind the cursor are not reached yet
            }
        }
    }
    if (below && loopStep == step) {
        for (Widget* child : children) {
            child->SettlePass(true);
        }
    }
}

void WidgetContainer::PassIdleSubtree(Widget& child, uint32_t step, TraversalFlags& tf) const {
    // What the walk of the subtree would have left behind: the child counted as updated in this step, and the
    // modal base, when it lies inside, passed.
    if (child.flagsMod.Apply(tf.Effective()) & WidgetFlagUpdate) {
        child.lastManagerUpdate = step;
    }
    if (!tf.pastModal) {
        PassModalBaseWithin(child, tf);
    }
}

void WidgetContainer::PassModalBaseWithin(const WidgetContainer& subtree, TraversalFlags& tf) const {
    if (tf.pastModal) {
        return;  // passed already: nothing to look for
    }
    for (const WidgetContainer* node = manager->baseModalWidget; node; node = node->parent) {
        if (node == &subtree) {
            tf.pastModal = true;
            return;
        }
    }
}

void WidgetContainer::PayCoastOwedNow() {
    TakeOwedSteps();
    const uint32_t steps = coastOwed;
    coastOwed = 0;  // whatever the steps wake finds them paid
    PayCoastSteps(steps, coastOwedMs);
}

void WidgetContainer::UpdatePartial(float) {}

void WidgetContainer::UpdateTreePartial(TraversalFlags& tf, float fraction) {
    const int savedFront = tf.frontFlags;
    const int savedBehind = tf.behindFlags;
    tf.frontFlags = flagsMod.Apply(tf.frontFlags);
    tf.behindFlags = flagsMod.Apply(tf.behindFlags);
    if (tf.Effective() & WidgetFlagUpdate) {
        UpdatePartial(fraction);
    }
    updateCursor = children.begin();
    for (;;) {
        if (updateCursor == children.end()) {
            cursorMoved = true;
            break;
        }
        cursorMoved = false;
        Widget* child = *updateCursor;
        if (manager && child == manager->baseModalWidget) {
            tf.pastModal = true;
        }
        child->UpdateTreePartial(tf, fraction);
        if (!cursorMoved) {
            ++updateCursor;
        }
    }
    tf.frontFlags = savedFront;
    tf.behindFlags = savedBehind;
}

void WidgetContainer::Draw(Graphics&) {}

void WidgetContainer::DrawTree(TraversalFlags& tf, Graphics& g) {
    // A detached node has no overlay queue to flush.
    if (manager && manager->lowestOverlayPriority < overlayPriority) {
        manager->FlushDeferredOverlays(overlayPriority);
    }
    const int savedFront = tf.frontFlags;
    const int savedBehind = tf.behindFlags;
    tf.frontFlags = flagsMod.Apply(tf.frontFlags);
    tf.behindFlags = flagsMod.Apply(tf.behindFlags);
    const int flags = tf.Effective();
    if (clip && (flags & WidgetFlagClip)) {
        g.ClipRect(0, 0, width, height);
    }
    if (!children.empty()) {
        if (flags & WidgetFlagDraw) {
            g.PushState();
            Draw(g);
            g.PopState();
        }
        for (Widget* child : children) {
            if (!child->visible) {
                continue;
            }
            if (manager && child == manager->baseModalWidget) {
                tf.pastModal = true;
            }
            Graphics childContext(g);
            childContext.Translate(child->x, child->y);
            child->DrawTree(tf, childContext);
            child->MarkDrawn();
        }
    } else if (flags & WidgetFlagDraw) {
        Draw(g);
    }
    tf.frontFlags = savedFront;
    tf.behindFlags = savedBehind;
}

void WidgetContainer::SystemColorsChangedTree() {
    SystemColorsChanged();
    for (Widget* child : children) {
        child->SystemColorsChangedTree();
    }
}

void WidgetContainer::SystemColorsChanged() {}

}  // namespace Plix
