#include "platform/display/area_backlog.h"

#include <gtest/gtest.h>

namespace {

using plat::Rect;
using plat::Size;

TEST(AreaBacklog, HoldsAreasToThePictureAndBecomesOneBoxPastItsLimit) {
    const Size picture{100, 50};
    plat::AreaBacklog backlog;
    EXPECT_TRUE(backlog.empty());
    backlog.add({-5, -5, 10, 10}, picture);   // past the top left
    backlog.add({95, 45, 20, 20}, picture);   // past the bottom right
    backlog.add({200, 0, 10, 10}, picture);   // outside: nothing
    backlog.add({10, 10, 0, 5}, picture);     // empty: nothing
    EXPECT_EQ(backlog.areas(), (std::vector<Rect>{{0, 0, 5, 5}, {95, 45, 5, 5}}));

    // Past the limit the areas become the box around them all, the new one included.
    backlog.clear();
    for (size_t i = 0; i < plat::AreaBacklog::kMostAreas; ++i) backlog.add({int32_t(i), 20, 1, 1}, picture);
    EXPECT_EQ(backlog.areas().size(), plat::AreaBacklog::kMostAreas);
    backlog.add({70, 2, 3, 4}, picture);
    EXPECT_EQ(backlog.areas(), (std::vector<Rect>{{0, 2, 73, 19}}));

    backlog.addWhole(picture);
    EXPECT_EQ(backlog.areas(), (std::vector<Rect>{{0, 0, 100, 50}}));
}

}  // namespace
