/*
 * A standing client at the counter serves one person and pays in full as soon as it is served; it
 * also keeps the place's bar and shadow parts.
 */
#pragma once

#include "cafe/items/kc_client.h"

// A client at the counter ("client"): one person, served and paying at once.
class KCClientStand : public KCClient {
public:
    using KCClient::KCClient;
    void SetState(ClientState state) override;
    void RegisterActive() override;
    void UnregisterActive() override;
    int GetHappyMoney() override;
    int GetLossMoney() override;
    KCItem* FindPlace() override;
    void CollectShadows() override;
    void ShowShadows(bool on) override;
    void OnPaidHappy() override;
    void Activate(bool on) override;
    void Update() override;

    KCItemPart* GetBarPart() const { return mBarPart; }
    KCItemPart* GetShadowPart() const { return mShadowPart; }

protected:
    void OnServed() override;

private:
    // Both parts are null when the place lacks them, and every use checks for that.
    KCItemPart* mBarPart = nullptr;
    KCItemPart* mShadowPart = nullptr;
};
