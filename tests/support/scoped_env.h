#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Sets (or, with nullopt, unsets) environment variables for the life of the object and puts the old values back
// after it. Code that reads a variable when it starts (SDL's drivers) must start and end within that life.
class ScopedEnv {
public:
    using Value = std::optional<std::string>;

    ScopedEnv(const char* name, Value value) : ScopedEnv({{name, std::move(value)}}) {}
    ScopedEnv(std::initializer_list<std::pair<const char*, Value>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            mSaved.emplace_back(name, old ? Value(old) : std::nullopt);
            Set(name, value);
        }
    }
    ~ScopedEnv()
    {
        for (auto saved = mSaved.rbegin(); saved != mSaved.rend(); ++saved)
            Set(saved->first.c_str(), saved->second);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    static void Set(const char* name, const Value& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::vector<std::pair<std::string, Value>> mSaved;
};

}  // namespace testing_support
