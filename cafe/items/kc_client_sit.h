#pragma once

#include <string>
#include <vector>

#include "cafe/items/kc_client.h"

// A table ("client_sit") where a family of up to four sits: it eats before it pays.
class KCClientSit : public KCClient {
public:
    using KCClient::KCClient;
    static constexpr int kMembers = 4;

    void SetState(ClientState state) override;
    void RegisterActive() override;
    void UnregisterActive() override;
    int GetHappyMoney() override;
    int GetLossMoney() override;
    KCItem* FindPlace() override;
    void CollectShadows() override;
    void ShowShadows(bool on) override;
    void Activate(bool on) override;
    void Update() override;

    const std::vector<std::string>& GetMembers() const { return mMembers; }
    const std::vector<KCItemPart*>& GetShadows() const { return mShadows; }
    // Skins the members' parts for the visit (at spawn).
    void SeatMembers(const ClientVisit& visit);

protected:
    void OnServed() override;
    void SeatVisit(const ClientVisit& visit) override { SeatMembers(visit); }

private:
    std::vector<KCItemPart*> mShadows;
    std::vector<std::string> mMembers;
};
