#pragma once

#include <string>

// What a status indicator reads of the client or worker it stands above.
class KIStatSrc {
public:
    virtual ~KIStatSrc() = default;
    // In play: a client serving a visit, a worker that is not idle.
    virtual bool IsActive() = 0;
    // Occupied: a thinking client; a broken or working worker.
    virtual bool IsBusy() = 0;
    virtual bool IsAlert() = 0;
    // The meter's value 0..100; false when there is none.
    virtual bool GetValue(float* out) = 0;
    // The picture of the bubble's production part; false when there is none.
    virtual bool GetText(std::string* out) = 0;
    // The bubble's icon.
    virtual bool GetIcon(std::string* out) = 0;
    // The source's product (workers).
    virtual bool GetProduct(std::string* out) = 0;
};
