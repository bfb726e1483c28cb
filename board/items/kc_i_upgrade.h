#pragma once

#include <string>

// Something an upgrade of the café changes.
class KCIUpgrade {
public:
    virtual ~KCIUpgrade() = default;
    virtual void ApplyUpgrade(const std::string& name) = 0;
};
