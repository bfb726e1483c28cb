#include "framework/widgets/widget_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/draw/draw_list.h"
#include "framework/draw/graphics.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager_host.h"
#include "platform/window/virtual_keys.h"

namespace Plix {

namespace {

bool IsTableKey(int key) { return key >= 0 && key < 255; }

// A difference of positions held to the int range: positions come from description files and may be far apart.
int WidgetManagerHeldInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Clears every manager pointer below a node; used when the root goes away first.
void ClearManagers(WidgetContainer& node) {
    for (Widget* child : node.children) {
        child->manager = nullptr;
        ClearManagers(*child);
    }
}

}  // namespace

WidgetManager::WidgetManager(WidgetManagerHost* host) : app(host) { manager = this; }

WidgetManager::~WidgetManager() { ClearManagers(*this); }

int WidgetManager::CurrentFlags() const {
    return appHasFocus ? defaultFlags : lostFocusFlagsMod.Apply(defaultFlags);
}

TraversalFlags WidgetManager::MakeTraversalFlags() const {
    TraversalFlags tf;
    tf.pastModal = baseModalWidget == nullptr;
    tf.frontFlags = CurrentFlags();
    tf.behindFlags = belowModalFlagsMod.Apply(tf.frontFlags);
    return tf;
}

bool WidgetManager::UpdateFrame() {
    TraversalFlags tf = MakeTraversalFlags();
    ++updateCount;
    lastManagerUpdate = updateCount;  // the manager's own Update never runs
    UpdateTree(tf);
    return dirty;
}

bool WidgetManager::UpdateFramePartial(float fraction) {
    TraversalFlags tf = MakeTraversalFlags();
    UpdateTreePartial(tf, fraction);
    return dirty;
}

bool WidgetManager::DrawScreen() {
    TraversalFlags tf = MakeTraversalFlags();
    const bool anyDirty =
        std::any_of(children.begin(), children.end(), [](const Widget* child) { return child->dirty; });
    deferredOverlays.clear();
    lowestOverlayPriority = INT32_MAX;

    Graphics screen(drawImage);
    currentGraphics = &screen;
    const bool locked = drawImage && app && app->LockDrawImage(*drawImage);
    // A screen that keeps its frames' draws gets only what changed since the last frame.
    DrawList* list = drawImage ? drawImage->GetDrawList() : nullptr;
    if (list) {
        list->BeginFrame(*drawImage, Rect(0, 0, drawImage->GetWidth(), drawImage->GetHeight()));
    }

    bool drew = false;
    if (anyDirty) {
        Graphics shifted(screen);
        shifted.Translate(-mouseDestRect.x, -mouseDestRect.y);
        const bool accelerated = app && app->Is3DAccelerated();
        for (Widget* child : children) {
            if (child == baseModalWidget) {
                tf.pastModal = true;
            }
            if (!child->dirty || !child->visible) {
                continue;
            }
            Graphics childContext(shifted);
            childContext.SetFastStretch(!accelerated);
            childContext.SetLinearBlend(accelerated);
            childContext.Translate(child->x, child->y);
            child->DrawTree(tf, childContext);
            drew = true;
            child->MarkDrawn();
        }
        if (app) {
            app->DrawOverlay(shifted);
        }
    }

    FlushDeferredOverlays(INT32_MAX);
    if (list) {
        list->EndFrame();
    }
    if (locked) {
        app->UnlockDrawImage(*drawImage);
    }
    currentGraphics = nullptr;
    return drew;
}

void WidgetManager::FlushDeferredOverlays(int limit) {
    int lowest = INT32_MAX;
    do {
        lowest = INT32_MAX;
        for (DeferredOverlay& entry : deferredOverlays) {
            if (!entry.widget) {
                continue;
            }
            if (entry.priority == lowestOverlayPriority) {
                Widget* widget = entry.widget;
                entry.widget = nullptr;
                if (currentGraphics) {
                    Graphics overlay(*currentGraphics);
                    overlay.Translate(-mouseDestRect.x, -mouseDestRect.y);
                    overlay.Translate(widget->x, widget->y);
                    overlay.SetFastStretch(!overlay.GetLinearBlend());
                    widget->DrawOverlayLayer(overlay, entry.priority);
                }
            } else {
                lowest = std::min<int>(lowest, entry.priority);
            }
        }
        lowestOverlayPriority = lowest;
        if (lowest == INT32_MAX) {
            deferredOverlays.clear();
            return;
        }
    } while (lowest < limit);
}

bool WidgetManager::HandleMouseMove(int mx, int my) {
    if (downButtons != 0) {
        return HandleMouseDrag(mx, my);
    }
    mouseInWindow = true;
    SetMousePosition(mx, my);
    return true;
}

bool WidgetManager::HandleMouseDrag(int mx, int my) {
    mouseInWindow = true;
    lastMouseX = mx;
    lastMouseY = my;
    if (overWidget && overWidget != downWidget) {
        Widget* left = overWidget;
        overWidget = nullptr;
        LeaveWidget(left);
    }
    if (!downWidget) {
        return true;
    }
    const Point origin = downWidget->GetAbsolutePosition();
    downWidget->OnMouseDrag(WidgetManagerHeldInt(int64_t{mx} - origin.x),
                            WidgetManagerHeldInt(int64_t{my} - origin.y));

    // A pressed widget counts as hovered only while the pointer is on it.
    Widget* hit = GetWidgetAt(mx, my, nullptr, nullptr);
    if (hit && hit == downWidget) {
        if (!overWidget) {
            overWidget = hit;
            EnterWidget(hit);
        }
    } else if (overWidget) {
        Widget* left = overWidget;
        overWidget = nullptr;
        LeaveWidget(left);
    }
    return true;
}

bool WidgetManager::HandleMouseDown(int mx, int my, int code) {
    SetMousePosition(mx, my);
    if (popupWidget && !popupWidget->ContainsPoint(mx, my)) {
        Widget* popup = popupWidget;
        RemoveChild(popup);
        popupWidget = nullptr;
    }
    int localX = 0;
    int localY = 0;
    Widget* target = GetWidgetAt(mx, my, &localX, &localY);
    if (downWidget) {
        // Another button is held: the press goes to the widget holding the mouse, in its own coordinates.
        target = downWidget;
        const Point origin = target->GetAbsolutePosition();
        localX = WidgetManagerHeldInt(int64_t{mx} - origin.x);
        localY = WidgetManagerHeldInt(int64_t{my} - origin.y);
    }
    downButtons |= static_cast<uint32_t>(ButtonBit(code));
    downWidget = target;
    if (!target) {
        return true;
    }
    if (target->WantsFocus()) {
        SetFocus(target);
    }
    target->isDown = true;
    target->WakeUpdate();
    target->OnMouseDown(localX, localY, code);
    return true;
}

bool WidgetManager::HandleMouseUp(int mx, int my, int code) {
    const uint32_t bit = static_cast<uint32_t>(ButtonBit(code));
    if (downWidget && (downButtons & bit)) {
        Widget* released = downWidget;
        downButtons &= ~bit;
        if (downButtons == 0) {
            downWidget = nullptr;
        }
        released->isDown = false;
        released->WakeUpdate();
        // Relative to the widget's position in its parent, not its absolute position.
        released->OnMouseUp(WidgetManagerHeldInt(int64_t{mx} - released->x),
                            WidgetManagerHeldInt(int64_t{my} - released->y), code);
    } else {
        downButtons &= ~bit;
    }
    SetMousePosition(mx, my);
    return true;
}

bool WidgetManager::HandleMouseExit(int, int) {
    mouseInWindow = false;
    if (overWidget) {
        Widget* left = overWidget;
        overWidget = nullptr;
        LeaveWidget(left);
    }
    return true;
}

void WidgetManager::HandleMouseWheel(int delta) {
    if (focusWidget) {
        focusWidget->OnMouseWheel(delta);
    }
}

bool WidgetManager::HandleKeyDown(int key) {
    if (IsTableKey(key)) {
        keyDown[static_cast<size_t>(key)] = 1;
    }
    if (focusWidget) {
        focusWidget->OnKeyDown(key);
    }
    return true;
}

bool WidgetManager::HandleKeyUp(int key) {
    if (IsTableKey(key)) {
        keyDown[static_cast<size_t>(key)] = 0;
    }
    if (key == static_cast<int>(plat::vk::VK_TAB) && keyDown[static_cast<int>(plat::vk::VK_CONTROL)]) {
        return true;
    }
    if (focusWidget) {
        focusWidget->OnKeyUp(key);
    }
    return true;
}

bool WidgetManager::HandleChar(char16_t ch) {
    if (ch == '\t' && keyDown[static_cast<int>(plat::vk::VK_CONTROL)]) {
        if (ctrlTabTarget) {
            ctrlTabTarget->OnChar(ch);
        }
        return true;
    }
    if (focusWidget) {
        focusWidget->OnChar(ch);
    }
    return true;
}

void WidgetManager::HandleAppFocusGained() {
    if (appHasFocus) {
        return;
    }
    appHasFocus = true;
    if (focusWidget) {
        focusWidget->OnFocusGained();
    }
}

void WidgetManager::HandleAppFocusLost() {
    if (!appHasFocus) {
        return;
    }
    for (int key = 0; key < 255; ++key) {
        if (keyDown[static_cast<size_t>(key)]) {
            HandleKeyUp(key);
        }
    }
    appHasFocus = false;
    if (focusWidget) {
        focusWidget->OnFocusLost();
    }
}

void WidgetManager::DropDownWidget() {
    if (!downWidget || downButtons == 0) {
        return;
    }
    Widget* held = downWidget;
    const uint32_t buttons = downButtons;
    downButtons = 0;
    downWidget = nullptr;
    ReleaseButtons(held, buttons);
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == focusWidget) {
        return;
    }
    Widget* old = focusWidget;
    if (old) {
        old->OnFocusLost();
    }
    if (widget && widget->manager == this) {
        focusWidget = widget;
        if (appHasFocus) {
            widget->OnFocusGained();
        }
    } else {
        focusWidget = nullptr;
    }
}

void WidgetManager::ForgetWidget(Widget* widget) {
    if (!widget) {
        return;
    }
    if (widget == overWidget) {
        overWidget = nullptr;
        LeaveWidget(widget);
    }
    if (widget == downWidget) {
        const uint32_t buttons = downButtons;
        downWidget = nullptr;
        downButtons = 0;
        ReleaseButtons(widget, buttons);
    }
    if (widget == focusWidget) {
        focusWidget = nullptr;
        widget->OnFocusLost();
    }
    if (widget == baseModalWidget) {
        baseModalWidget = nullptr;  // the modal stack is not touched
    }
    // No pointer to a widget outside the tree may remain.
    if (widget == ctrlTabTarget) {
        ctrlTabTarget = nullptr;
    }
    for (DeferredOverlay& entry : deferredOverlays) {
        if (entry.widget == widget) {
            entry.widget = nullptr;
        }
    }
}

void WidgetManager::PushModal(Widget* widget) { PushModalWithFlags(widget, defaultBelowModalFlagsMod); }

void WidgetManager::PushModalWithFlags(Widget* widget, const WidgetFlagsMod& belowMod) {
    modalStack.push_back(ModalEntry{widget, baseModalWidget, focusWidget, belowModalFlagsMod});
    ApplyModalFlags(widget, belowMod);
}

void WidgetManager::ApplyModalFlags(Widget* widget, const WidgetFlagsMod& belowMod) {
    baseModalWidget = widget;
    belowModalFlagsMod = belowMod;
    if (overWidget && (belowMod.remove & WidgetFlagMouse) && IsBehind(overWidget, widget)) {
        Widget* left = overWidget;
        overWidget = nullptr;
        LeaveWidget(left);
    }
    if (downWidget && (belowMod.remove & WidgetFlagMouse) && IsBehind(downWidget, widget)) {
        Widget* held = downWidget;
        const uint32_t buttons = downButtons;
        downWidget = nullptr;
        downButtons = 0;
        ReleaseButtons(held, buttons);
    }
    if (focusWidget && (belowMod.remove & WidgetFlagFocus) && IsBehind(focusWidget, widget)) {
        Widget* lost = focusWidget;
        focusWidget = nullptr;
        lost->OnFocusLost();
    }
}

void WidgetManager::PopModal(Widget* widget) {
    if (modalStack.empty() || modalStack.back().widget != widget) {
        return;
    }
    for (;;) {
        const ModalEntry entry = modalStack.back();
        ApplyModalFlags(entry.prevBaseModalWidget, entry.prevBelowModalFlagsMod);
        if (!focusWidget) {
            focusWidget = entry.prevFocusWidget;
            if (focusWidget) {
                focusWidget->OnFocusGained();
            }
        }
        modalStack.pop_back();
        // A level whose previous modal widget left the tree meanwhile takes the level below with it.
        if (entry.prevBaseModalWidget || modalStack.empty()) {
            break;
        }
    }
}

void WidgetManager::RemoveModal(Widget* widget) {
    if (!modalStack.empty() && modalStack.back().widget == widget) {
        PopModal(widget);
        return;
    }
    const auto level = std::find_if(modalStack.begin(), modalStack.end(),
                                    [widget](const ModalEntry& entry) { return entry.widget == widget; });
    if (level == modalStack.end()) {
        return;
    }
    const auto above = std::next(level);
    above->prevBaseModalWidget = level->prevBaseModalWidget;
    above->prevBelowModalFlagsMod = level->prevBelowModalFlagsMod;
    modalStack.erase(level);
}

void WidgetManager::SetMouseRemap(const Rect& dest, const Rect& source) {
    mouseDestRect = dest;
    mouseSourceRect = source;
    width = dest.width + 2 * dest.x;
    height = dest.height + 2 * dest.y;
}

void WidgetManager::RemapMouse(int& mx, int& my) const {
    const Rect& src = mouseSourceRect;
    const Rect& dst = mouseDestRect;
    // Before a remap is set, or while the display reports an empty area, positions pass unchanged.
    if (src.width <= 0 || src.height <= 0) {
        return;
    }
    mx = static_cast<int>((int64_t(mx) - src.x) * dst.width / src.width + dst.x);
    my = static_cast<int>((int64_t(my) - src.y) * dst.height / src.height + dst.y);
}

Widget* WidgetManager::FindWidgetAt(WidgetContainer& container, int px, int py, int flags, int* localX,
                                    int* localY) {
    const int inherited = container.flagsMod.Apply(flags);
    bool behindModal = false;
    for (auto it = container.children.rbegin(); it != container.children.rend(); ++it) {
        Widget* child = *it;
        int childFlags = 0;
        if (child->visible) {
            childFlags = child->flagsMod.Apply(inherited);
            if (behindModal) {
                childFlags = belowModalFlagsMod.Apply(childFlags);
            }
        }
        if (childFlags & WidgetFlagMouse) {
            // Positions and sizes come from description files: the point relative to the child, and the
            // rectangle's far edges, are worked out in 64 bits and the point held to the int range.
            const int childX = WidgetManagerHeldInt(int64_t{px} - child->x);
            const int childY = WidgetManagerHeldInt(int64_t{py} - child->y);
            // Children before their parent, even outside the parent's rectangle (a widget without children
            // has nothing to look at there: most of the tree, looked at each time a widget moves).
            if (!child->children.empty()) {
                if (Widget* found = FindWidgetAt(*child, childX, childY, childFlags, localX, localY)) {
                    return found;
                }
            }
            const Rect inner = child->GetInnerRect();
            if (child->mouseVisible && px >= inner.x && px < int64_t{inner.x} + inner.width && py >= inner.y &&
                py < int64_t{inner.y} + inner.height && child->AcceptsPoint(childX, childY)) {
                if (localX) {
                    *localX = childX;
                }
                if (localY) {
                    *localY = childY;
                }
                return child;
            }
        }
        if (child == baseModalWidget) {
            behindModal = true;
        }
    }
    return nullptr;
}

bool WidgetManager::MemoMatches(int mx, int my, int flags) const {
    return hitMemo.known && hitMemo.x == mx && hitMemo.y == my &&
           hitMemo.base == baseModalWidget && hitMemo.flags == flags &&
           hitMemo.belowModal.add == belowModalFlagsMod.add && hitMemo.belowModal.remove == belowModalFlagsMod.remove;
}

Widget* WidgetManager::GetWidgetAt(int mx, int my, int* localX, int* localY) {
    const int flags = CurrentFlags();
    if (!MemoHolds(mx, my, flags)) {
        const uint64_t count = HitChanges::Count();
        int foundX = 0;
        int foundY = 0;
        Widget* found = FindWidgetAt(*this, mx, my, flags, &foundX, &foundY);
        // A widget's own answer on the way that changed what decides the walk leaves nothing to keep.
        hitMemo = {count == HitChanges::Count(), count, mx, my, baseModalWidget, flags, belowModalFlagsMod,
                   found, foundX, foundY};
        if (!hitMemo.known) {
            if (found) {
                if (localX) {
                    *localX = foundX;
                }
                if (localY) {
                    *localY = foundY;
                }
            }
            return found && found->disabled ? nullptr : found;
        }
    }
    Widget* found = hitMemo.found;
    if (found) {
        if (localX) {
            *localX = hitMemo.localX;
        }
        if (localY) {
            *localY = hitMemo.localY;
        }
    }
    // A disabled widget swallows the point.
    return found && found->disabled ? nullptr : found;
}

int WidgetManager::HitFlagsOf(const Widget& widget) const {
    const WidgetContainer* parent = widget.parent;
    int inherited = 0;
    if (parent == this) {
        inherited = flagsMod.Apply(CurrentFlags());
    } else {
        const int above = HitFlagsOf(*static_cast<const Widget*>(parent));
        if (!(above & WidgetFlagMouse)) {
            return 0;  // the walk does not go in
        }
        inherited = parent->flagsMod.Apply(above);
    }
    if (!widget.visible) {
        return 0;
    }
    int flags = widget.flagsMod.Apply(inherited);
    // Siblings met after the base modal widget (those behind it) take the flags below it.
    if (baseModalWidget && baseModalWidget->parent == parent && baseModalWidget->childOrder > widget.childOrder) {
        flags = belowModalFlagsMod.Apply(flags);
    }
    return flags;
}

int WidgetManager::MetFirst(const Widget& a, const Widget& b) const {
    // Children before their parent, front before back.
    for (const WidgetContainer* node = a.parent; node; node = node->parent) {
        if (node == &b) {
            return 1;
        }
    }
    for (const Widget* sideB = &b; sideB->parent; sideB = static_cast<const Widget*>(sideB->parent)) {
        for (const Widget* sideA = &a; sideA->parent; sideA = static_cast<const Widget*>(sideA->parent)) {
            if (sideA->parent == sideB->parent) {
                return sideA->childOrder > sideB->childOrder ? 1 : 2;
            }
            if (sideA->parent == this) {
                break;
            }
        }
        if (sideB->parent == this) {
            break;
        }
    }
    return 0;
}

void WidgetManager::MemoAfterLeafMove(const Widget& widget) {
    // Before the move the walk found hitMemo.found; only the widget's place and size changed since. Whatever the
    // walk meets before the widget took the point neither then nor now.
    Widget* before = hitMemo.found;
    hitMemo.known = false;
    int px = 0;
    int py = 0;
    if (!widget.children.empty() || widget.manager != this || !widget.parent || !PointerIn(*widget.parent, px, py)) {
        return;
    }
    const uint64_t count = HitChanges::Count();
    const int childX = WidgetManagerHeldInt(int64_t{px} - widget.x);
    const int childY = WidgetManagerHeldInt(int64_t{py} - widget.y);
    // Asked as the walk asks it, only where the walk would reach the widget.
    const auto takes = [&] {
        return (HitFlagsOf(widget) & WidgetFlagMouse) && widget.mouseVisible && LeafMayTake(widget, px, py) &&
               const_cast<Widget&>(widget).AcceptsPoint(childX, childY);
    };
    Widget* now = before;
    if (before == &widget) {
        if (!takes()) {
            return;  // what lies behind it is for a walk to find
        }
    } else {
        const int first = before ? MetFirst(widget, *before) : 1;
        if (first == 0) {
            return;
        }
        if (first == 1 && takes()) {
            now = const_cast<Widget*>(&widget);
        }
    }
    if (now == &widget) {
        hitMemo.localX = childX;
        hitMemo.localY = childY;
    }
    hitMemo.found = now;
    hitMemo.count = count;
    hitMemo.known = count == HitChanges::Count();
}

void WidgetManager::SetMousePosition(int mx, int my) {
    const uint64_t count = HitChanges::Count();
    const int oldX = lastMouseX;
    const int oldY = lastMouseY;
    lastMouseX = mx;
    lastMouseY = my;
    pointerNode = nullptr;
    int localX = 0;
    int localY = 0;
    Widget* hit = GetWidgetAt(mx, my, &localX, &localY);
    if (hit != overWidget) {
        Widget* left = overWidget;
        overWidget = nullptr;
        if (left) {
            LeaveWidget(left);
        }
        overWidget = hit;
        if (hit) {
            EnterWidget(hit);
            hit->OnMouseMove(localX, localY);
        }
    } else if (hit && (mx != oldX || my != oldY)) {
        hit->OnMouseMove(localX, localY);
    }
    // The widgets' code on the way may have changed what the look depends on.
    lookKnown = false;
    if (overWidget == hit) {
        KeepLook(count);
    }
}

WidgetManager::LookState WidgetManager::CurrentLookState() const {
    return {overWidget, baseModalWidget, CurrentFlags(), belowModalFlagsMod, lastMouseX, lastMouseY};
}

bool WidgetManager::LookHolds() const {
    return lookKnown && lookCount == HitChanges::Count() && lookState == CurrentLookState();
}

void WidgetManager::KeepLook(uint64_t count) {
    lookKnown = count == HitChanges::Count();
    lookCount = count;
    lookState = CurrentLookState();
}

void WidgetManager::RecheckMouseOver() {
    overKnown = false;
    pointerNode = nullptr;
    markedNode = nullptr;  // a look may run the widgets' own code
    if (downWidget) {
        if (overWidget && GetWidgetAt(lastMouseX, lastMouseY, nullptr, nullptr) != downWidget) {
            Widget* left = overWidget;
            overWidget = nullptr;
            LeaveWidget(left);
        }
    } else if (mouseInWindow) {
        if (LookHolds()) {
            // Nothing that decides the answer changed since the last look: a walk would find overWidget again.
            overKnown = moveBatches > 0;
            return;
        }
        const uint32_t changes = hoverChanges;
        SetMousePosition(lastMouseX, lastMouseY);
        // A look that entered or left nothing ran no widget's code: what it found holds until the next change.
        overKnown = moveBatches > 0 && hoverChanges == changes;
    }
}

bool WidgetManager::SubtreeMayTake(const Widget& widget, int px, int py) {
    // Most widgets moved have no children: the pieces of a row.
    if (LeafMayTake(widget, px, py)) {
        return true;
    }
    if (widget.children.empty() || !widget.visible) {
        return false;
    }
    const int childX = WidgetManagerHeldInt(int64_t{px} - widget.x);
    const int childY = WidgetManagerHeldInt(int64_t{py} - widget.y);
    for (const Widget* child : widget.children) {
        if (SubtreeMayTake(*child, childX, childY)) {
            return true;
        }
    }
    return false;
}

bool WidgetManager::PointerIn(const WidgetContainer& node, int& px, int& py) const {
    // The walk holds the point to the int range at each level; while no offset on the way can take it out of the
    // range, the plain difference is what it holds.
    int64_t offsetX = 0;
    int64_t offsetY = 0;
    int64_t reach = std::max(std::abs(int64_t{lastMouseX}), std::abs(int64_t{lastMouseY}));
    const WidgetContainer* at = &node;
    for (; at && at != this; at = at->parent) {
        offsetX += at->x;
        offsetY += at->y;
        reach += std::max(std::abs(int64_t{at->x}), std::abs(int64_t{at->y}));
        if (reach > INT32_MAX) {
            return false;
        }
    }
    if (at != this) {
        return false;
    }
    px = static_cast<int>(lastMouseX - offsetX);
    py = static_cast<int>(lastMouseY - offsetY);
    return true;
}

bool WidgetManager::MayBeUnderPointerLooked(const Widget& widget) {
    if (!overKnown || widget.manager != this || !widget.parent) {
        return true;
    }
    // A batch moves the pieces of one row after another: their parent's place is looked up once. It holds while
    // the moves are of its children: every move asks here first, and a move of the node or of a node above it
    // asks about a widget of another parent.
    if (widget.parent != pointerNode) {
        pointerNode = nullptr;
        if (!PointerIn(*widget.parent, pointerNodeX, pointerNodeY)) {
            return true;
        }
        pointerNode = widget.parent;
    }
    return SubtreeMayTake(widget, pointerNodeX, pointerNodeY);
}

void WidgetManager::RecheckMouseOverAfterMove(const Widget& widget, bool pointerWasOn) {
    const bool memoBefore = MemoHeldBeforeMove(widget);
    if (pointerWasOn || MayBeUnderPointer(widget)) {
        if (memoBefore && overKnown) {
            MemoAfterLeafMove(widget);
        }
        RecheckMouseOver();
        return;
    }
    NoteMoveOffPointer(widget, memoBefore);
}

void WidgetManager::NoteMoveOffPointer(const Widget& widget, bool memoBefore) {
    // Only a batch knows the pointer lies away: the move marked the chain of its parent inside one. Nothing the
    // walk would look at moved under the pointer: what it found stands.
    markedNode = widget.parent;
    markedCount = HitChanges::Count();
    if (memoBefore) {
        hitMemo.count = markedCount;
    }
}

bool WidgetManager::ParentChainMarked(const Widget& widget) const {
    // Below the top a chain's marks are flags that only a draw clears; the top's marks depend on the places of
    // the widgets there, which a change since would have counted.
    return markedNode && widget.parent == markedNode && markedNode->parent && markedCount == HitChanges::Count();
}

WidgetManager::MoveBatch::MoveBatch(WidgetManager* manager) : mManager(manager) {
    if (mManager && ++mManager->moveBatches == 1) {
        if (!mManager->downWidget && mManager->mouseInWindow && mManager->LookHolds()) {
            mManager->overKnown = true;
        } else {
            mManager->pointerNode = nullptr;  // kept by the last batch only while nothing changed since
        }
    }
}

WidgetManager::MoveBatch::~MoveBatch() {
    if (mManager && --mManager->moveBatches == 0) {
        // The batch kept overWidget as a walk would find it: the next batch starts from there.
        // So does the pointer's place in the node last asked about, which holds as long as that look.
        if (mManager->overKnown) {
            mManager->KeepLook(HitChanges::Count());
        } else {
            mManager->pointerNode = nullptr;
        }
        mManager->overKnown = false;
        mManager->markedNode = nullptr;
    }
}

void WidgetManager::EnterWidget(Widget* widget) {
    ++hoverChanges;
    widget->isOver = true;
    widget->WakeUpdate();
    widget->OnMouseEnter();
    if (widget->handCursor) {
        widget->ShowHandCursor(true);
    }
}

void WidgetManager::LeaveWidget(Widget* widget) {
    ++hoverChanges;
    widget->isOver = false;
    widget->WakeUpdate();
    widget->OnMouseLeave();
    if (widget->handCursor) {
        widget->ShowHandCursor(false);
    }
}

void WidgetManager::ReleaseButtons(Widget* widget, uint32_t buttons) {
    static constexpr struct {
        uint32_t bit;
        int code;
    } kButtons[] = {{1, ClickLeft}, {2, ClickRight}, {4, ClickMiddle}};
    for (const auto& button : kButtons) {
        if (buttons & button.bit) {
            widget->isDown = false;
            widget->WakeUpdate();
            widget->OnMouseUp(WidgetManagerHeldInt(int64_t{lastMouseX} - widget->x),
                              WidgetManagerHeldInt(int64_t{lastMouseY} - widget->y), button.code);
        }
    }
}

}  // namespace Plix
