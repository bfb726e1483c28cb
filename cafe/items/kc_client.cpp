#include "cafe/items/kc_client.h"

// Placeholder bodies: the clients are written in their own change.
KCClient::KCClient() = default;
KCClient::~KCClient() = default;
void KCClient::SetState(ClientState state) { mState = state; }
void KCClient::RegisterActive() {}
void KCClient::UnregisterActive() {}
bool KCClient::AcceptsProduct(const std::string&, const std::string&) { return false; }
float KCClient::ChangePatience(float) { return mPatience; }
bool KCClient::Spawn(const ClientVisitPtr&, float) { return false; }
void KCClient::Activate(bool) {}
void KCClient::Update() { KCItem::Update(); }
bool KCClient::Interact(KCItem*, bool, void*) { return false; }
void KCClient::SetVisible(bool visible) { KCItem::SetVisible(visible); }
void KCClient::OnAnimEnd(KCItemPart* part, const std::string& anim) { KCItem::OnAnimEnd(part, anim); }
void KCClient::SetHover(Plix::Point point, bool hovered) { KCItem::SetHover(point, hovered); }
void KCClient::Load(XmlNode object) { KCItem::Load(object); }
void KCClient::Unload() { KCItem::Unload(); }
bool KCClient::GetValue(float*) { return false; }
bool KCClient::GetText(std::string*) { return false; }
bool KCClient::GetIcon(std::string*) { return false; }
bool KCClient::HasFurtherProduct() const { return false; }
void KCClient::RestartOrders() {}
void KCClient::Pay() {}
void KCClient::TakeNextOrder() {}

void LoadClientConfigs(XmlNode) {}
ClientSkinConfig* FindClientSkin(const std::string&) { return nullptr; }
bool SpawnStandClient(const ClientVisitPtr&, float) { return false; }
bool SpawnSitClient(const ClientVisitPtr&, float) { return false; }
void ChangeAllClientsPatience(int, float, KCClient*) {}
bool NoClientInCafe() { return true; }
KCClient* FindClientByName(const std::string&) { return nullptr; }
