#include "cafe/items/kc_boss.h"

#include "engine/audio/sound_channel.h"

// Placeholder bodies: the heroine is written in her own change.
KCBoss::KCBoss() = default;
KCBoss::~KCBoss() = default;
void KCBoss::SetMoveAnim(int mode) { mAnimMode = mode; }
void KCBoss::StartSpeedBonus(float) {}
void KCBoss::SetHands(const std::string& primary, const std::string& secondary)
{
    product = primary;
    mSecondary = secondary;
}
void KCBoss::Activate(bool on) { KCMoveItem::Activate(on); }
void KCBoss::OnTimer(int code) { KCMoveItem::OnTimer(code); }
void KCBoss::ReleaseImages() { KCMoveItem::ReleaseImages(); }
void KCBoss::Update() { KCMoveItem::Update(); }
bool KCBoss::Interact(KCItem*, bool, void*) { return false; }
void KCBoss::LoadCharacter() { KCMoveItem::LoadCharacter(); }
void KCBoss::OnPostUpdate() {}
float KCBoss::GetSpeed() { return KCMoveItem::GetSpeed(); }

void LoadPersParams(XmlNode) {}
PersParams* FindPersParams(const std::string&) { return nullptr; }
KCBoss* GetHeroine() { return nullptr; }
