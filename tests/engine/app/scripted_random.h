#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/app/cosmetic_random.h"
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

// Puts a source in place of the generator of the looks and sounds for as long as it lives.
class ScopedCosmeticRandomSource {
public:
    explicit ScopedCosmeticRandomSource(EngineRandomSource* source) { SetCosmeticRandomSource(source); }
    ~ScopedCosmeticRandomSource() { SetCosmeticRandomSource(nullptr); }
    ScopedCosmeticRandomSource(const ScopedCosmeticRandomSource&) = delete;
    ScopedCosmeticRandomSource& operator=(const ScopedCosmeticRandomSource&) = delete;
};

// Stands in for the play's source while the looks are tested: any draw from it fails the test.
class NoPlayDraws final : public EngineRandomSource {
public:
    NoPlayDraws() { SetEngineRandomSource(this); }
    ~NoPlayDraws() override { SetEngineRandomSource(nullptr); }
    NoPlayDraws(const NoPlayDraws&) = delete;
    NoPlayDraws& operator=(const NoPlayDraws&) = delete;
    int Next() override
    {
        ADD_FAILURE() << "the looks drew from the play's random source";
        return 0;
    }
};

}  // namespace enginetest
