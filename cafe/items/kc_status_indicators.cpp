/*
 * Gives the status indicators (the bubble and the client and worker meters) bodies that pass
 * activation, level placement and update straight to KCItem; FindStatusSource finds no source for
 * any name, and the bubble's Refresh does nothing with its text.
 */
#include "cafe/items/kc_status_indicators.h"

// Placeholder bodies: the indicators are written in their own change.
KCItem* FindStatusSource(const std::string&) { return nullptr; }
void KCStatus_Bubble::Activate(bool on) { KCItem::Activate(on); }
void KCStatus_Bubble::ApplyLevelPlacement(XmlNode object) { KCItem::ApplyLevelPlacement(object); }
void KCStatus_Bubble::Update() { KCItem::Update(); }
void KCStatus_Bubble::Refresh(const std::string&) {}
void KCStatus_HP_Client::Activate(bool on) { KCItem::Activate(on); }
void KCStatus_HP_Client::ApplyLevelPlacement(XmlNode object) { KCItem::ApplyLevelPlacement(object); }
void KCStatus_HP_Client::Update() { KCItem::Update(); }
void KCStatus_HP_Worker::Activate(bool on) { KCItem::Activate(on); }
void KCStatus_HP_Worker::ApplyLevelPlacement(XmlNode object) { KCItem::ApplyLevelPlacement(object); }
void KCStatus_HP_Worker::Update() { KCItem::Update(); }
