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
