#include "engine/render/window.h"

#include "engine/render/gl_api.h"
// GLFW after the GL API so it does not pull in a second set of GL declarations.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/runtime/input.h"
#include "engine/runtime/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine::render {

namespace {
std::string g_lastGlfwError;
bool g_glfwReady = false;

void OnGlfwError(int code, const char* description) {
  g_lastGlfwError = std::string(description ? description : "unknown error") + " (" + std::to_string(code) + ")";
}

Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

// The GLFW key of each engine::Key the game reads (Enter also on the keypad).
bool ToKey(int glfwKey, Key& out) {
  // GLFW numbers letters and digits by their characters, as the keys' codes do.
  if ((glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) || (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9))
    return KeyFromCode(glfwKey, out);
  switch (glfwKey) {
    case GLFW_KEY_SPACE: out = Key::Space; return true;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: out = Key::Enter; return true;
    case GLFW_KEY_ESCAPE: out = Key::Escape; return true;
    case GLFW_KEY_F11: out = Key::F11; return true;
    case GLFW_KEY_UP: out = Key::ArrowUp; return true;
    case GLFW_KEY_DOWN: out = Key::ArrowDown; return true;
    case GLFW_KEY_LEFT: out = Key::ArrowLeft; return true;
    case GLFW_KEY_RIGHT: out = Key::ArrowRight; return true;
    case GLFW_KEY_TAB: out = Key::Tab; return true;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: out = Key::Shift; return true;
    default: return false;
  }
}
}  // namespace

// The X and GL driver libraries keep allocations for the life of the process and never
// free them; under LeakSanitizer a process that opened a display would always "leak".
// Leak checking stays on for every process that did not (AddressSanitizer's other checks
// stay on everywhere).
extern "C" __attribute__((visibility("default"), used)) int __lsan_is_turned_off() { return g_glfwReady ? 1 : 0; }

ViewRect FitAspect(int fbWidth, int fbHeight, int aspectW, int aspectH) {
  ViewRect r;
  if (fbWidth <= 0 || fbHeight <= 0 || aspectW <= 0 || aspectH <= 0) return r;
  // Widest view that fits: limited by the width or by the height.
  long long wFromH = static_cast<long long>(fbHeight) * aspectW / aspectH;
  if (wFromH <= fbWidth) {
    r.width = static_cast<int>(wFromH);
    r.height = fbHeight;
  } else {
    r.width = fbWidth;
    r.height = static_cast<int>(static_cast<long long>(fbWidth) * aspectH / aspectW);
  }
  r.width = std::max(r.width, 1);
  r.height = std::max(r.height, 1);
  r.x = (fbWidth - r.width) / 2;
  r.y = (fbHeight - r.height) / 2;
  return r;
}

bool DisplayAvailable() {
#if defined(__EMSCRIPTEN__)
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
  if (!DisplayAvailable()) {
    Log::Info("no display: running headless");
    return nullptr;
  }
  glfwSetErrorCallback(OnGlfwError);
  if (!g_glfwReady) {
    if (!glfwInit()) {
      Log::Info("no display: running headless");
      if (!g_lastGlfwError.empty()) Log::Info("window: " + g_lastGlfwError);
      return nullptr;
    }
    // The display connection stays open until exit: closing it between windows lets an
    // X server reset, and a window opened during the reset fails.
    g_glfwReady = true;
    std::atexit([] { glfwTerminate(); });
  }
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
#if defined(GLFW_SCALE_TO_MONITOR)  // GLFW 3.3; the browser's port is older and sizes by CSS
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  // The class the desktop entry's StartupWMClass names, so the dock groups the window with it.
  glfwWindowHintString(GLFW_X11_CLASS_NAME, "topple");
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "topple");
  glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
#endif
  glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  // Frames are drawn straight in (with depth) unless they need multisampling or a depth
  // texture, which get an offscreen frame of their own.
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
#if defined(__EMSCRIPTEN__)
  // An opaque canvas: the page need not blend the frame over what lies behind it.
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  // Edges are smoothed by the browser's own multisampled back buffer, which a phone's tiled
  // GPU resolves on the chip; the renderer then draws straight into it, with no frame of
  // its own to resolve and copy (see Renderer::samples()).
  glfwWindowHint(GLFW_SAMPLES, 4);
#endif

  int w = std::max(options.width, 1), h = std::max(options.height, 1);
#if !defined(__EMSCRIPTEN__)  // in the browser the page sizes the canvas (see UpdateSizes)
  if (options.visible) {
    // Keep the window on screen on small monitors, shrinking it at the same aspect.
    if (GLFWmonitor* mon = glfwGetPrimaryMonitor()) {
      int mx, my, mw, mh;
      glfwGetMonitorWorkarea(mon, &mx, &my, &mw, &mh);
      float sx = 1, sy = 1;
      glfwGetMonitorContentScale(mon, &sx, &sy);
      float fit = std::min({1.0f, static_cast<float>(mw) / (w * sx), static_cast<float>(mh) / (h * sy)});
      if (mw > 0 && mh > 0 && fit < 1) {
        w = std::max(1, static_cast<int>(static_cast<float>(w) * fit));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * fit));
      }
    }
  }
#else
  // The context is made at the size the page will draw, so its buffers are made once (a
  // resize right after would make them again).
  PageDrawnSize(w, h);
#endif
  GLFWwindow* gw = glfwCreateWindow(w, h, options.title.c_str(), nullptr, nullptr);
  if (!gw) {
    Log::Error("window: cannot create an OpenGL 3.3 core window: " +
               (g_lastGlfwError.empty() ? std::string("unknown reason") : g_lastGlfwError));
#if defined(__EMSCRIPTEN__)
    // No WebGL 2 context (turned off, or a GPU the browser will not use): the page says so.
    EM_ASM({
      if (Module.onNoGraphics) Module.onNoGraphics();
    });
#endif
    Log::Info("no display: running headless");
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window());
  win->window_ = gw;
  glfwSetWindowUserPointer(gw, win.get());
  glfwMakeContextCurrent(gw);
#if !defined(__EMSCRIPTEN__)  // the browser paces frames by its display loop
  glfwSwapInterval(options.vsync ? 1 : 0);
#endif
  glfwSetWindowSizeLimits(gw, 90, 160, GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (options.x != WindowOptions::kAnyPosition && options.y != WindowOptions::kAnyPosition) {
    int x = options.x, y = options.y;
#if !defined(__EMSCRIPTEN__)
    std::vector<WindowGeometry> areas;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    for (int i = 0; i < count; ++i) {
      WindowGeometry a;
      glfwGetMonitorWorkarea(monitors[i], &a.x, &a.y, &a.width, &a.height);
      if (monitors[i] == primary) areas.insert(areas.begin(), a);
      else areas.push_back(a);
    }
    PlaceOnAMonitor(x, y, w, h, areas);
#endif
    glfwSetWindowPos(gw, x, y);
  }

  glfwSetKeyCallback(gw, [](GLFWwindow* gw2, int glfwKey, int, int action, int) {
    Key key;
    if (action == GLFW_REPEAT || !ToKey(glfwKey, key)) return;
    Self(gw2)->keysHeld_[static_cast<int>(key)] = action == GLFW_PRESS;
    Input::Push(KeyEvent{key, action == GLFW_PRESS});
  });
  glfwSetScrollCallback(gw, [](GLFWwindow*, double, double lines) { Input::PushScroll(static_cast<float>(lines)); });
#if defined(__EMSCRIPTEN__)
  win->ListenToPage();
#else
  glfwSetMouseButtonCallback(gw, [](GLFWwindow* gw2, int button, int action, int) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    Window* self = Self(gw2);
    double cx, cy;
    glfwGetCursorPos(gw2, &cx, &cy);
    bool down = action == GLFW_PRESS;
    if (down == self->buttonHeld_) return;
    self->buttonHeld_ = down;
    Input::Push({down ? PointerEvent::Action::Down : PointerEvent::Action::Up, self->ToViewPixels(cx, cy)});
  });
  glfwSetCursorPosCallback(gw, [](GLFWwindow* gw2, double cx, double cy) {
    Input::Push({PointerEvent::Action::Move, Self(gw2)->ToViewPixels(cx, cy)});
  });
  glfwSetWindowRefreshCallback(gw, [](GLFWwindow* gw2) { Self(gw2)->refreshRequested_ = true; });
  glfwSetWindowIconifyCallback(gw, [](GLFWwindow* gw2, int iconified) {
    Window* self = Self(gw2);
    self->minimized_ = iconified != 0;
    if (self->onMinimize) self->onMinimize(self->minimized_);
  });
  glfwSetWindowFocusCallback(gw, [](GLFWwindow* gw2, int focused) {
    Window* self = Self(gw2);
    self->focused_ = focused != 0;
    // A release that happens outside the window never arrives; let go so a held
    // pointer does not stay held for ever.
    if (!self->focused_ && self->buttonHeld_) {
      self->buttonHeld_ = false;
      double cx, cy;
      glfwGetCursorPos(gw2, &cx, &cy);
      Input::Push({PointerEvent::Action::Up, self->ToViewPixels(cx, cy)});
    }
    if (!self->focused_)
      for (Key k : kAllKeys)
        if (self->keysHeld_[static_cast<int>(k)]) {
          self->keysHeld_[static_cast<int>(k)] = false;
          Input::Push(KeyEvent{k, false});
        }
    if (self->onFocus) self->onFocus(self->focused_);
  });
#endif
  win->UpdateSizes();
  win->windowed_ = win->geometry();
  if (options.fullscreen) win->SetFullscreen(true);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::Info(std::string("window: ") + std::to_string(win->fbW_) + "x" + std::to_string(win->fbH_) + " on " +
            (renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?"));
  return win;
}

Window::~Window() {
  if (!window_) return;
#if defined(__EMSCRIPTEN__)
  emscripten_html5_remove_all_event_listeners();
#endif
  glfwDestroyWindow(window_);
}

void Window::UpdateSizes() {
#if defined(__EMSCRIPTEN__)
  ReadPageSizes();
#else
  glfwGetFramebufferSize(window_, &fbW_, &fbH_);
  glfwGetWindowSize(window_, &winW_, &winH_);
#endif
  ViewRect v = FitAspect(fbW_, fbH_);
  // A minimised window reports a zero-sized framebuffer; keep the last good view.
  if (v.width > 0 && v.height > 0) {
    view_ = v;
    Screen::SetSize(view_.width, view_.height);
  }
}

void PlaceOnAMonitor(int& x, int& y, int width, int height, const std::vector<WindowGeometry>& workAreas) {
  if (workAreas.empty()) return;
  const long long grabW = std::min(width, 100), grabH = std::min(height, 40);
  for (const WindowGeometry& a : workAreas) {
    // The part of the window's top strip (its whole width, grabH high) on this area.
    const long long left = std::max<long long>(x, a.x), right = std::min<long long>(1LL * x + width, 1LL * a.x + a.width);
    const long long top = std::max<long long>(y, a.y), bottom = std::min<long long>(y + grabH, 1LL * a.y + a.height);
    if (right - left >= grabW && bottom - top >= grabH) return;
  }
  const WindowGeometry& primary = workAreas.front();
  x = primary.x + (primary.width - width) / 2;
  y = primary.y + (primary.height - height) / 2;
}

Vec2 Window::ToViewPixels(double cx, double cy) const {
  double sx = winW_ > 0 ? static_cast<double>(fbW_) / winW_ : 1.0;
  double sy = winH_ > 0 ? static_cast<double>(fbH_) / winH_ : 1.0;
  double fx = cx * sx, fy = (winH_ - cy) * sy;  // framebuffer pixels, bottom-left origin
  return {static_cast<float>(fx - view_.x), static_cast<float>(fy - view_.y)};
}

void Window::PollEvents() {
  glfwPollEvents();
  gamepads_.Poll();
  UpdateSizes();
}

void Window::WaitEvents(double timeoutSeconds) {
  glfwWaitEventsTimeout(timeoutSeconds);
  gamepads_.Poll();
  UpdateSizes();
}

int Window::refreshRate() const {
  GLFWmonitor* monitor = glfwGetWindowMonitor(window_);
  if (!monitor) monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  return mode && mode->refreshRate > 0 ? mode->refreshRate : 0;
}

WindowGeometry Window::geometry() const {
  if (fullscreen_) return windowed_;
  WindowGeometry g;
  glfwGetWindowPos(window_, &g.x, &g.y);
  glfwGetWindowSize(window_, &g.width, &g.height);
  return g;
}

#if !defined(__EMSCRIPTEN__)  // the page's Fullscreen API: window_web.cpp
void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (on) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) {
      Log::Warning("window: no monitor to go fullscreen on");
      // Said once: whoever asked hears the window stays as it is, and asks no more.
      if (onFullscreenChange) onFullscreenChange(false);
      return;
    }
    windowed_ = geometry();
    glfwSetWindowMonitor(window_, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
  } else {
    glfwSetWindowMonitor(window_, nullptr, windowed_.x, windowed_.y, std::max(windowed_.width, 90),
                         std::max(windowed_.height, 160), GLFW_DONT_CARE);
  }
  fullscreen_ = on;
  UpdateSizes();
}
#endif

void Window::SwapBuffers() { glfwSwapBuffers(window_); }
bool Window::shouldClose() const { return glfwWindowShouldClose(window_) != 0; }
void Window::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

}  // namespace engine::render
