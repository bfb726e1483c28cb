/*
 * Gives minimal bodies to the period item, trash, tray and bonus popup: the lifecycle overrides
 * pass straight to the base class, SetState only stores the value, StartPeriod and ShowMoney do
 * nothing, and FormatMoney answers an empty text.
 */
#include "cafe/items/kc_stations.h"

// Placeholder bodies: the stations are written in their own change.
void KCPeriodItem::Load(XmlNode object) { KCPickItem::Load(object); }
void KCPeriodItem::Activate(bool on) { KCPickItem::Activate(on); }
void KCPeriodItem::Update() { KCPickItem::Update(); }
void KCPeriodItem::OnAnimEnd(KCItemPart* part, const std::string& anim) { KCPickItem::OnAnimEnd(part, anim); }
// Interact reports no interaction for any arguments, test or not.
bool KCPeriodItem::Interact(KCItem*, bool, void*) { return false; }
void KCPeriodItem::SetState(int state) { mState = state; }
void KCPeriodItem::StartPeriod() {}
void KCTrash::Activate(bool on) { KCPickItem::Activate(on); }
void KCTrash::OnAnimEnd(KCItemPart* part, const std::string& anim) { KCPickItem::OnAnimEnd(part, anim); }
bool KCTrash::Interact(KCItem*, bool, void*) { return false; }
void KCTrash::SetState(int state) { mState = state; }
void KCTray::Load(XmlNode object) { KCPickItem::Load(object); }
void KCTray::Activate(bool on) { KCPickItem::Activate(on); }
void KCTray::OnAnimEnd(KCItemPart* part, const std::string& anim) { KCPickItem::OnAnimEnd(part, anim); }
bool KCTray::Interact(KCItem*, bool, void*) { return false; }
void KCTray::SetState(int state) { mState = state; }
void KCItemBonus::Activate(bool on) { KCItem::Activate(on); }
void KCItemBonus::ShowMoney(KCItem*, int) {}
std::u16string KCItemBonus::FormatMoney(const std::u16string&, int) { return {}; }

// Loading reads nothing and both lookups answer null, so callers get no configuration and no pool.
void LoadPeriodItemConfigs(XmlNode) {}
PeriodItemConfig* FindPeriodItemConfig(const std::string&) { return nullptr; }
KCItemBonus* GetBonusPool() { return nullptr; }
