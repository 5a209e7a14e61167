// Where the game's screen lies in a window of any shape, and a window point back in game pixels.
#include "player/Letterbox.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using zelua::player::Letterbox;

TEST(LetterboxTest, TheScreenFitsTheWindowCentredWithItsAspectKept) {
    struct Case {
        int gameW, gameH, windowW, windowH;
        Letterbox want;
    };
    const Case cases[] = {
        {1080, 2400, 540, 1200, {0, 0, 540, 1200}},   // the same aspect: the whole window
        {1080, 2400, 800, 600, {265, 0, 270, 600}},   // wide window: bars left and right
        {1080, 2400, 540, 1600, {0, 200, 540, 1200}}, // tall window: bars above and below
        {1080, 2400, 3, 1, {1, 0, 1, 1}},             // never narrower than a pixel
        {1080, 2400, 0, 600, {0, 0, 0, 0}},           // a window of no size shows nothing
    };
    for (const auto& c : cases) {
        const Letterbox box = Letterbox::Fit(c.gameW, c.gameH, c.windowW, c.windowH);
        EXPECT_EQ((std::array{box.x, box.y, box.width, box.height}),
                  (std::array{c.want.x, c.want.y, c.want.width, c.want.height}))
            << c.windowW << "x" << c.windowH;
    }
}

TEST(LetterboxTest, AWindowPointIsAGamePointFromTheBottomAndTheBarsAreOutside) {
    const Letterbox box = Letterbox::Fit(1080, 2400, 800, 600);  // 270x600 at x 265
    float gx = -1, gy = -1;
    ASSERT_TRUE(box.ToGame(265, 0, 1080, 2400, gx, gy));  // the top-left corner
    EXPECT_FLOAT_EQ(gx, 0);
    EXPECT_FLOAT_EQ(gy, 2400);
    ASSERT_TRUE(box.ToGame(265 + 135, 450, 1080, 2400, gx, gy));  // the middle, a quarter from the bottom
    EXPECT_FLOAT_EQ(gx, 540);
    EXPECT_FLOAT_EQ(gy, 600);
    EXPECT_FALSE(box.ToGame(100, 300, 1080, 2400, gx, gy));        // on the left bar
    EXPECT_FALSE(box.ToGame(265 + 270, 300, 1080, 2400, gx, gy));  // just past the right edge
    EXPECT_FALSE(Letterbox{}.ToGame(0, 0, 1080, 2400, gx, gy));
}

}  // namespace
