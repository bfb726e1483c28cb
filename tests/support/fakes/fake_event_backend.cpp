/*
 * Records each capture request and answers with captureSucceeds, false by default.
 */
#include "tests/support/fakes/fake_event_backend.h"

namespace plat {

bool FakeEventBackend::capturePointer(bool on) {
    captureCalls.push_back(on);
    return captureSucceeds;
}

}  // namespace plat
