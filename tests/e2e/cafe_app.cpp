// The café on the engine over the real platform: day 2 of the café fixture (cafe_test.sh copies it and gives its
// heroine, client, cook and counter flat-colour animations) loaded on the board's loader thread, its briefing
// dismissed, then played by real clicks. It reports on stdout, one line each, as things happen:
//   playing           the level has started and its briefing is gone
//   client waiting, order taken, cook working, cook ready, money N, result M R L, failed   as in cafe_e2e_app.h
//   ended             the session ended through the program's own path
//
//   cafe_app CONTENT_DIR
#include <string>
#include <utility>

#include "tests/e2e/cafe_e2e_app.h"
#include "tests/e2e/engine_e2e_main.h"

namespace {

class CafeApp : public CafeE2eApp {
public:
    CafeApp(Plix::AppServices services, const std::string& contentDir)
        : CafeE2eApp(std::move(services), contentDir, 2)
    {
    }
};

}  // namespace

int main(int argc, char** argv)
{
    return e2e::RunEngineApp<CafeApp>(argc, argv, "cafe_app", u"Cafe test", "CafeTest");
}
