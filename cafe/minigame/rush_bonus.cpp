#include "cafe/minigame/rush_bonus.h"

// Placeholder bodies: the rush bonus is written in its own change.
void RushBonus::Load(XmlNode) {}
void RushBonus::Reset()
{
    count = 0;
    timer = 0.0f;
}
void RushBonus::OnDelivery() {}
void RushBonus::Update() {}
