/*
 * These helpers check each part for null before acting, and report missing parts to the log with
 * the parent's name.
 */
#include "engine/ui/widget_parts.h"

#include "engine/app/engine_log.h"

void ReportMissingPart(const KCCandyWidget* parent, const std::string& name)
{
    // A null parent is logged as "(none)".
    LogMessage("WARNING: '%s' has no usable part '%s'; it goes without it",
               parent ? parent->GetName().c_str() : "(none)", name.c_str());
}

void SetPartVisible(KCCandyWidget* part, bool visible)
{
    if (part)
        part->SetVisible(visible);
}

void ShowPart(KCCandyWidget* part)
{
    if (part)
        part->Show();
}

void HidePart(KCCandyWidget* part)
{
    if (part)
        part->Hide();
}

void EnablePart(KCCandyWidget* part, bool enabled)
{
    if (part)
        part->SetDisabled(!enabled);
}

void BringPartToFront(KCCandyWidget* parent, const std::string& name)
{
    // ChildAs gives null for a null parent, so this runs only when both exist.
    if (KCCandyWidget* child = ChildAs(parent, name))
        parent->BringChildToFront(child);
}
