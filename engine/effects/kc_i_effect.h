#pragma once

#include <string>

// What an effect changes on its target: a widget, an item or an item part.
class KCIEffect {
public:
    virtual ~KCIEffect() = default;
    virtual void SetAlpha(float alpha) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetScalePointX(int x) = 0;
    virtual void SetScalePointY(int y) = 0;
    virtual void SetOffsetX(int x) = 0;
    virtual void SetOffsetY(int y) = 0;
    virtual std::string GetName() const = 0;
    // The effect may have work again (a timer set running or rewound, a message sent, particles made): a target
    // that leaves a quiet effect unvisited takes it up again.
    virtual void EffectMayRun() {}
};
