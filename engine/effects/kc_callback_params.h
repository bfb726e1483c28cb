#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/xml/xml_node.h"

// The named values a timer control hands to its function. Functions read them with a default, so a value
// missing from the control leaves the function's own default in place. A value stored as another type is
// converted: int to float as a number, bool as 0 or 1.
class KCCallBackParams {
public:
    class KCBaseParam {
    public:
        virtual ~KCBaseParam() = default;
        virtual void GetValue(float& out) const = 0;
        virtual void GetValue(int& out) const = 0;
        virtual void GetValue(bool& out) const = 0;
    };

    template <typename T>
    class KCDefinedParam final : public KCBaseParam {
    public:
        explicit KCDefinedParam(T value) : mValue(value) {}
        void GetValue(float& out) const override { out = static_cast<float>(mValue); }
        void GetValue(int& out) const override { out = static_cast<int>(mValue); }
        void GetValue(bool& out) const override { out = mValue != T{}; }

    private:
        T mValue;
    };

    // Each replaces whatever the name held.
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);

    // True and the stored value when the name is present; otherwise out = fallback and false.
    bool GetFloat(std::string_view name, float* out, float fallback) const;
    bool GetInt(std::string_view name, int* out, int fallback) const;
    bool GetBool(std::string_view name, bool* out, bool fallback) const;
    bool Has(std::string_view name) const;
    bool Empty() const { return mValues.empty(); }

private:
    std::map<std::string, std::unique_ptr<KCBaseParam>, std::less<>> mValues;
};

// One declared parameter of an effect function.
struct CallbackParamDef {
    enum Type : int { kInt = 0, kFloat = 1, kBool = 2 };
    std::string name;
    int type = kFloat;
};

// The declarations read from the effect file's callback_params element, by function name. Read once on the
// loading thread before any effect is made; the copy returned is the caller's.
std::vector<CallbackParamDef> GetCallbackParamDefs(std::string_view function);
// Reads callback_params from the kept effect file (nothing when it is not open).
void LoadCallbackParams();
// The same from a given effects element.
void LoadCallbackParams(XmlNode effects);
void ClearCallbackParams();
