#include "cafe/items/kc_client_stand.h"

// Placeholder bodies: the clients are written in their own change.
void KCClientStand::SetState(ClientState state) { KCClient::SetState(state); }
void KCClientStand::RegisterActive() {}
void KCClientStand::UnregisterActive() {}
int KCClientStand::GetHappyMoney() { return 0; }
int KCClientStand::GetLossMoney() { return 0; }
KCItem* KCClientStand::FindPlace() { return nullptr; }
void KCClientStand::CollectShadows() {}
void KCClientStand::ShowShadows(bool) {}
void KCClientStand::OnPaidHappy() {}
void KCClientStand::Activate(bool on) { KCClient::Activate(on); }
void KCClientStand::Update() { KCClient::Update(); }
