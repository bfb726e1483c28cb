/*
 * Stores the typed values a control passes to its function, and keeps a process-wide registry of
 * parameter declarations per function, read from the effect file. Values live in a map of
 * type-erased holders, so any getter can read any stored type. LoadCallbackParams fills the
 * registry and GetCallbackParamDefs reads it, both under its mutex.
 */
#include "engine/effects/kc_callback_params.h"

#include <mutex>

#include "engine/effects/effect_file.h"
#include "engine/xml/xml_access.h"

namespace {

// Converts through the holder's virtual GetValue: after SetInt("n", 3), GetFloat gives 3.0; after
// SetFloat("x", 0.5f), GetInt gives 0 and GetBool gives true. A null out still reports whether the
// name is present.
template <typename T>
bool Get(const std::map<std::string, std::unique_ptr<KCCallBackParams::KCBaseParam>, std::less<>>& values,
         std::string_view name, T* out, T fallback)
{
    const auto found = values.find(name);
    if (found == values.end()) {
        if (out)
            *out = fallback;
        return false;
    }
    if (out)
        found->second->GetValue(*out);
    return true;
}

struct ParamRegistry {
    std::mutex mutex;
    std::map<std::string, std::vector<CallbackParamDef>, std::less<>> defs;
};

ParamRegistry& Registry()
{
    static ParamRegistry registry;
    return registry;
}

}  // namespace

void KCCallBackParams::SetFloat(std::string_view name, float value)
{
    // Replacing the holder also changes the stored type: a name set as int and then as float now
    // converts from the float.
    mValues.insert_or_assign(std::string(name), std::make_unique<KCDefinedParam<float>>(value));
}

void KCCallBackParams::SetInt(std::string_view name, int value)
{
    mValues.insert_or_assign(std::string(name), std::make_unique<KCDefinedParam<int>>(value));
}

void KCCallBackParams::SetBool(std::string_view name, bool value)
{
    mValues.insert_or_assign(std::string(name), std::make_unique<KCDefinedParam<bool>>(value));
}

bool KCCallBackParams::GetFloat(std::string_view name, float* out, float fallback) const
{
    return Get(mValues, name, out, fallback);
}

bool KCCallBackParams::GetInt(std::string_view name, int* out, int fallback) const
{
    return Get(mValues, name, out, fallback);
}

bool KCCallBackParams::GetBool(std::string_view name, bool* out, bool fallback) const
{
    return Get(mValues, name, out, fallback);
}

bool KCCallBackParams::Has(std::string_view name) const
{
    return mValues.find(name) != mValues.end();
}

std::vector<CallbackParamDef> GetCallbackParamDefs(std::string_view function)
{
    ParamRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.defs.find(function);
    // The copy is made under the lock, so the caller holds no reference into the registry.
    return found == registry.defs.end() ? std::vector<CallbackParamDef>{} : found->second;
}

void LoadCallbackParams()
{
    if (XmlNode effects = GetEffectsNode())
        LoadCallbackParams(effects);
}

void LoadCallbackParams(XmlNode effects)
{
    // Everything is parsed into a local map first, so the lock is held only for the merge.
    std::map<std::string, std::vector<CallbackParamDef>, std::less<>> read;
    for (XmlNode function : XmlSelectNodes(effects, "callback_params/function")) {
        std::string name;
        XmlReadString(function, "name", name);
        std::vector<CallbackParamDef> params;
        for (XmlNode param : XmlSelectNodes(function, "param")) {
            CallbackParamDef def;
            if (!XmlReadString(param, "name", def.name))
                continue;
            std::string type;
            XmlReadString(param, "type", type);
            // Any type word other than int or bool becomes float.
            def.type = type == "int" ? CallbackParamDef::kInt
                     : type == "bool" ? CallbackParamDef::kBool
                                      : CallbackParamDef::kFloat;
            params.push_back(std::move(def));
        }
        // A later declaration of the same function replaces the earlier one.
        read.insert_or_assign(std::move(name), std::move(params));
    }
    ParamRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // The read is merged into the registry, not swapped in: functions this read does not mention
    // keep their earlier declarations.
    for (auto& [name, params] : read)
        registry.defs.insert_or_assign(name, std::move(params));
}

void ClearCallbackParams()
{
    ParamRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.defs.clear();
}
