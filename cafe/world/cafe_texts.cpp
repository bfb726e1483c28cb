/*
 * Fetches localised texts and sets the engine's text variables, doing nothing without an engine,
 * and splits a career level number into its café and day for the interface.
 */
#include "cafe/world/cafe_texts.h"

#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/text/kc_text_vars.h"
#include "engine/text/loc_table.h"

std::u16string LocalisedText(const KCEngine* engine, const std::string& id)
{
    const LocTable* texts = engine ? engine->GetLocTable() : nullptr;
    // Without a table, each byte of the id is widened into one character of the text.
    return texts ? texts->Get(id) : std::u16string(id.begin(), id.end());
}

void SetTextVariable(KCEngine* engine, const std::string& name, const std::u16string& value)
{
    if (KCTextVars* vars = engine ? engine->GetTextVars() : nullptr)
        vars->Set(name, value);
}

void SetCafeDayTextVariables(KCEngine* engine, int level, bool survival)
{
    int cafe = 1;
    int day = level;
    // Levels 1-15 are café 1, 16-35 café 2 and from 36 café 3, so level 40 is café 3, day 5.
    if (level > 35) {
        cafe = 3;
        day = level - 35;
    } else if (level > 15) {
        cafe = 2;
        day = level - 15;
    }
    if (survival)
        cafe = level;
    const std::u16string cafeText = LocalisedText(engine, std::to_string(cafe));
    const std::u16string dayText = LocalisedText(engine, std::to_string(day));
    SetTextVariable(engine, names::text_variable::kCurrentcafe, cafeText);
    SetTextVariable(engine, names::text_variable::kCafe, cafeText);
    SetTextVariable(engine, names::text_variable::kCurrentday, dayText);
    SetTextVariable(engine, names::text_variable::kDay, dayText);
}
