#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/app/engine_random.h"

namespace enginetest {

// Hands out scripted draws, then repeats the last.
class ScriptedRandom final : public EngineRandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
    int Next() override { return values_[next_ < values_.size() ? next_++ : values_.size() - 1]; }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

// Puts a source in place of the engine's generator for as long as it lives.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(EngineRandomSource* source) { SetEngineRandomSource(source); }
    ~ScopedRandomSource() { SetEngineRandomSource(nullptr); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
};

}  // namespace enginetest
