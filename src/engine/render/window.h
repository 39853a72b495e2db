#pragma once
// The GLFW window: a portrait, resizable, HiDPI-aware window with an OpenGL 3.3 core
// context. The game always sees a 9:16 view inside it (letterboxed); pointer positions are
// reported in that view's pixels.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gamepads.h"
#include "engine/runtime/input.h"
#include "engine/runtime/math.h"

struct GLFWwindow;

namespace engine::render {

struct WindowOptions {
  int width = 540;   // window size in screen coordinates
  int height = 960;
  std::string title = "Topple";
  bool visible = true;
  bool vsync = true;
  bool resizable = true;
  // Where the window opens, in screen coordinates; kAnyPosition lets the system choose.
  static constexpr int kAnyPosition = -1000000;
  int x = kAnyPosition, y = kAnyPosition;
  bool fullscreen = false;  // on the primary monitor, at its current mode
};

// A window's place on the desktop (screen coordinates) while not fullscreen.
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowGeometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

// Where a window of `width` x `height` asked for at (x, y) opens, given the monitors' work
// areas (the primary first): where asked when a grabbable part of its top strip (100 wide,
// 40 high, or all of a smaller window) lies on one of them; otherwise (a monitor unplugged since) centred on the
// primary one. With no monitor known, where asked.
void PlaceOnAMonitor(int& x, int& y, int width, int height, const std::vector<WindowGeometry>& workAreas);

// The view rectangle inside the framebuffer, in framebuffer pixels.
struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of aspect `aspectW:aspectH` centred in a fbWidth x fbHeight
// framebuffer (the rest are letterbox bars).
ViewRect FitAspect(int fbWidth, int fbHeight, int aspectW = 9, int aspectH = 16);

// Whether a display server is reachable by its environment (DISPLAY / WAYLAND_DISPLAY).
bool DisplayAvailable();

class Window {
 public:
  // Opens the window and makes its context current. Returns nullptr (after logging why)
  // when there is no display or no OpenGL 3.3 context.
  static std::unique_ptr<Window> Open(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles window events; pointer and key events go to engine::Input, the view size to
  // engine::Screen.
  void PollEvents();
  // Sleeps until an event arrives (used while minimised).
  void WaitEvents(double timeoutSeconds);
  void SwapBuffers();
  bool shouldClose() const;
  void RequestClose();

  // Fullscreen on the primary monitor, or back to the window's last place and size. In
  // the browser: the page through the Fullscreen API, which honours it only shortly after
  // a tap, click or key (the state follows once the browser has answered).
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // The windowed place and size (kept while fullscreen, so it can be restored and saved).
  WindowGeometry geometry() const;

  // True once after the window system asked for the window to be drawn again (uncovered,
  // resized): a frame that would look the same must still be drawn.
  bool TakeRefreshRequest() {
    const bool r = refreshRequested_;
    refreshRequested_ = false;
    return r;
  }
  // The refresh rate of the monitor the window shows on (Hz), 0 when unknown.
  int refreshRate() const;

  bool minimized() const { return minimized_; }
  bool focused() const { return focused_; }
  int framebufferWidth() const { return fbW_; }
  int framebufferHeight() const { return fbH_; }
  ViewRect view() const { return view_; }

  // Called when the window is minimised (true) or restored (false).
  std::function<void(bool minimized)> onMinimize;
  // Called when the window gains (true) or loses (false) input focus.
  std::function<void(bool focused)> onFocus;
  // Called when fullscreen ends or fails without being asked to (no monitor, the browser's
  // Esc, a request the browser refused), with the state the window is in now.
  std::function<void(bool fullscreen)> onFullscreenChange;

  GLFWwindow* handle() const { return window_; }
  // Converts window (cursor) coordinates to view pixels, bottom-left origin.
  Vec2 ToViewPixels(double cursorX, double cursorY) const;

 private:
  Window() = default;
  void UpdateSizes();
#if defined(__EMSCRIPTEN__)
  void ListenToPage();   // pointer, touch and visibility events of the page
  void ReadPageSizes();  // the canvas's CSS box and drawing buffer
  // The drawing buffer the canvas's CSS box asks for (and the box, when asked); false
  // while the box has no size.
  static bool PageDrawnSize(int& w, int& h, int* cssW = nullptr, int* cssH = nullptr);
  void PagePress(bool down, Vec2 cssPoint);
  void PageMove(Vec2 cssPoint);
  void FollowPageFullscreen();  // the page's fullscreen state, once a request has settled
  Vec2 lastPointer_{0, 0};  // view pixels
  static constexpr const char* kCanvas = "#canvas";
  long touchId_ = -1;  // the finger that drives the pointer, -1 when none is down
#endif
  GLFWwindow* window_ = nullptr;
  Gamepads gamepads_;  // read at every poll
  int fbW_ = 0, fbH_ = 0, winW_ = 0, winH_ = 0;
  ViewRect view_;
  bool minimized_ = false, focused_ = true;
  bool refreshRequested_ = true;
  bool buttonHeld_ = false;
  bool fullscreen_ = false;
  WindowGeometry windowed_;  // the place to return to from fullscreen
  bool keysHeld_[std::size(kAllKeys)] = {};    // Input's keys, by engine::Key, so a lost focus can let go
};

}  // namespace engine::render
