#pragma once

#include <span>
#include <string_view>

#include "engine/effects/callback_args.h"

// The effect functions the effect file may name, found by name in one sorted table (effect_function_table.cpp).
// Each entry has its calling form: a control names only control-form entries, a call message only message-form
// ones; "either" entries serve both. A name not in the table is skipped; a name of the wrong form is refused
// with a log line.
enum class EffectCallForm { kControl, kMessage, kEither };

struct EffectFunctionEntry {
    std::string_view name;
    EffectCallForm form;
    KCControlFunc control;  // set for kControl and kEither
    KCMessageFunc message;  // set for kMessage and kEither
};

std::span<const EffectFunctionEntry> GetEffectFunctionTable();
const EffectFunctionEntry* FindEffectFunction(std::string_view name);
// The control function of that name; null when unknown or of message form.
KCControlFunc FindControlFunction(std::string_view name);
// The message function of that name; null when unknown or of control form.
KCMessageFunc FindMessageFunction(std::string_view name);
