#pragma once

// The main menu as the other book screens go back to it: its menu page turns back in.
class MenuHome {
public:
    // The menu page turns back in (backwards), the profile page put away.
    virtual void TurnBackToMenuPage() = 0;

protected:
    ~MenuHome() = default;
};
