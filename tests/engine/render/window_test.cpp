// The window's place and fullscreen: it opens where it is asked to, goes fullscreen with the
// game still letterboxed to portrait, and comes back to its place and size.
#include <gtest/gtest.h>

#include "engine/runtime/input.h"
#include "engine/render/window.h"
#include "gl_display.h"

using namespace engine::render;

TEST(WindowPlace, OpensWhereAskedGoesFullscreenPortraitAndComesBack) {
  REQUIRE_DISPLAY();
  WindowOptions options;
  options.width = 270;
  options.height = 480;
  options.x = 40;
  options.y = 30;
  std::unique_ptr<Window> w = Window::Open(options);
  ASSERT_TRUE(w);
  w->PollEvents();
  const WindowGeometry placed = w->geometry();
  EXPECT_EQ(placed.width, 270);
  EXPECT_EQ(placed.height, 480);
  EXPECT_EQ(placed.x, 40);
  EXPECT_EQ(placed.y, 30);

  w->SetFullscreen(true);
  w->PollEvents();
  EXPECT_TRUE(w->fullscreen());
  EXPECT_GT(w->framebufferWidth(), 270);
  const ViewRect v = w->view();
  EXPECT_EQ(v.width * 16, v.height * 9) << "still a portrait 9:16 view";
  EXPECT_EQ(engine::Screen::width(), v.width);
  EXPECT_TRUE(w->geometry() == placed) << "the windowed place is kept while fullscreen";

  w->SetFullscreen(false);
  w->PollEvents();
  EXPECT_FALSE(w->fullscreen());
  EXPECT_TRUE(w->geometry() == placed);
}

// A stored place off every monitor (one unplugged since) opens centred on the primary one;
// a place on any monitor, even partly off its edge, stays.
TEST(WindowPlace, APlaceOffEveryMonitorOpensCentredOnThePrimaryOne) {
  using engine::render::WindowGeometry;
  const std::vector<WindowGeometry> two = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  struct Case {
    int x, y;
    std::vector<WindowGeometry> areas;
    int wantX, wantY;
  } cases[] = {
      {100, 50, two, 100, 50},              // on the primary
      {2000, 100, two, 2000, 100},          // on the second
      {-300, 10, two, -300, 10},            // its right part on the primary
      {-100000, -100000, two, 370, 32},     // nowhere: centred on the primary
      {3300, 100, two, 370, 32},            // past the second's right edge
      {100, 1010, two, 370, 32},            // its top strip below the primary
      {-100000, -100000, {}, -100000, -100000},  // no monitor known: as asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    int x = c.x, y = c.y;
    engine::render::PlaceOnAMonitor(x, y, 540, 960, c.areas);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}
