#include "cafe/items/kc_worker.h"

#include "engine/audio/sound_channel.h"

// Placeholder bodies: the workers are written in their own change.
KCWorker::KCWorker() = default;
KCWorker::~KCWorker() = default;
void KCWorker::SetState(WorkerState state) { mState = state; }
float KCWorker::ChangeTidiness(float) { return mTidiness; }
float KCWorker::GetWorkProgress() const { return -1.0f; }
float KCWorker::GetWorkTime() const { return 0.0f; }
bool KCWorker::IsBoardFrozen() const { return false; }
void KCWorker::Wash() {}
void KCWorker::Activate(bool on) { KCItem::Activate(on); }
void KCWorker::ApplyLevelPlacement(XmlNode object) { KCItem::ApplyLevelPlacement(object); }
void KCWorker::ApplyUpgrade(const std::string&) {}
void KCWorker::Update() { KCItem::Update(); }
bool KCWorker::Interact(KCItem*, bool, void*) { return false; }
void KCWorker::OnAnimEnd(KCItemPart* part, const std::string& anim) { KCItem::OnAnimEnd(part, anim); }
void KCWorker::SetHover(Plix::Point point, bool hovered) { KCItem::SetHover(point, hovered); }
void KCWorker::Load(XmlNode object) { KCItem::Load(object); }
void KCWorker::Unload() { KCItem::Unload(); }
bool KCWorker::GetValue(float*) { return false; }
bool KCWorker::GetText(std::string*) { return false; }
bool KCWorker::GetIcon(std::string*) { return true; }
bool KCWorker::GetProduct(std::string*) { return false; }
std::uint32_t KCWorker::SoilingTint(float) { return 0; }
void KCWorker::ApplySoilingTint() {}

void LoadWorkerConfigs(XmlNode) {}
WorkerConfig* FindWorkerConfig(const std::string&, KCWorker*) { return nullptr; }
KCWorker* FindWorker(const std::string&) { return nullptr; }
void ChangeAllWorkersTidiness(int, float) {}
