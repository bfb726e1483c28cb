#pragma once

#include <string>
#include <type_traits>

#include "engine/ui/kc_candy_widget.h"

// The parts of a dialog as its screen binds and steers them. A part the description lacks is null, and every step
// on a null part does nothing, so that a screen goes on without it.

// The child of that name when it is of the kind asked for; null when the parent is null, has no child of the name
// or one of another kind.
template <class Part = KCCandyWidget>
Part* ChildAs(KCCandyWidget* parent, const std::string& name)
{
    KCCandyWidget* child = parent ? parent->FindChild(name) : nullptr;
    if constexpr (std::is_same_v<Part, KCCandyWidget>)
        return child;
    else
        return dynamic_cast<Part*>(child);
}

// Says in the log that the parent lacks a usable part of that name.
void ReportMissingPart(const KCCandyWidget* parent, const std::string& name);

// As ChildAs, and a part that is missing or of another kind is said in the log, as the dialog is bound.
template <class Part = KCCandyWidget>
Part* BindPart(KCCandyWidget* parent, const std::string& name)
{
    Part* part = ChildAs<Part>(parent, name);
    if (!part)
        ReportMissingPart(parent, name);
    return part;
}

// At once, without the effect's messages.
void SetPartVisible(KCCandyWidget* part, bool visible);
// Through the effect's "onshow" and "onhide", as KCCandyWidget::Show and Hide.
void ShowPart(KCCandyWidget* part);
void HidePart(KCCandyWidget* part);
void EnablePart(KCCandyWidget* part, bool enabled);
// The parent brings its child of that name in front of its siblings.
void BringPartToFront(KCCandyWidget* parent, const std::string& name);
