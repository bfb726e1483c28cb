#pragma once

#include <string>

class KCEngine;

// The interface's texts as the café and the screens around it set them, through the engine (nothing without one).

// The localised text of the id; the id itself without a text table.
std::u16string LocalisedText(const KCEngine* engine, const std::string& id);
void SetTextVariable(KCEngine* engine, const std::string& name, const std::u16string& value);
// "cafe" and "currentcafe", "day" and "currentday" for a level, as the localised numbers show them: its café and
// its day in the café (in survival the level is the café).
void SetCafeDayTextVariables(KCEngine* engine, int level, bool survival);
