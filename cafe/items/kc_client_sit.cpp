#include "cafe/items/kc_client_sit.h"

// Placeholder bodies: the clients are written in their own change.
void KCClientSit::SetState(ClientState state) { KCClient::SetState(state); }
void KCClientSit::RegisterActive() {}
void KCClientSit::UnregisterActive() {}
int KCClientSit::GetHappyMoney() { return 0; }
int KCClientSit::GetLossMoney() { return 0; }
KCItem* KCClientSit::FindPlace() { return nullptr; }
void KCClientSit::CollectShadows() {}
void KCClientSit::ShowShadows(bool) {}
void KCClientSit::Activate(bool on) { KCClient::Activate(on); }
void KCClientSit::Update() { KCClient::Update(); }
void KCClientSit::SeatMembers(const ClientVisit&) {}
