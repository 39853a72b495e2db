#include "engine/render/window.h"

#include "engine/render/gl_api.h"
// GLFW after the GL API so it does not pull in a second set of GL declarations.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace engine::render {

namespace {
std::string g_lastGlfwError;
bool g_glfwReady = false;

void OnGlfwError(int code, const char* description) {
  g_lastGlfwError = std::string(description ? description : "unknown error") + " (" + std::to_string(code) + ")";
}

#if !defined(__EMSCRIPTEN__)
Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }
#endif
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
  glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
#endif
  glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
  // Frames are drawn straight in (with depth) unless they need multisampling or a depth
  // texture, which get an offscreen frame of their own.
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);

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
#endif
  GLFWwindow* gw = glfwCreateWindow(w, h, options.title.c_str(), nullptr, nullptr);
  if (!gw) {
    Log::Error("window: cannot create an OpenGL 3.3 core window: " +
               (g_lastGlfwError.empty() ? std::string("unknown reason") : g_lastGlfwError));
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
    if (self->onFocus) self->onFocus(self->focused_);
  });
#endif
  win->UpdateSizes();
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
  // The canvas's CSS box is its window; its drawing buffer follows the box at the device's
  // pixel ratio, so text and edges stay sharp on HiDPI screens.
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  winW_ = static_cast<int>(cssW + 0.5);
  winH_ = static_cast<int>(cssH + 0.5);
  const int wantW = std::max(1, static_cast<int>(cssW * ratio + 0.5));
  const int wantH = std::max(1, static_cast<int>(cssH * ratio + 0.5));
  emscripten_get_canvas_element_size(kCanvas, &fbW_, &fbH_);
  if (cssW > 0 && cssH > 0 && (fbW_ != wantW || fbH_ != wantH)) {
    emscripten_set_canvas_element_size(kCanvas, wantW, wantH);
    fbW_ = wantW;
    fbH_ = wantH;
  }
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

#if defined(__EMSCRIPTEN__)
namespace {
// Where a page event happened, in the canvas's CSS pixels.
Vec2 CanvasPoint(long clientX, long clientY) {
  double left = 0, top = 0;
  // The canvas's box can move (page zoom, an address bar that hides); read it per event.
  left = EM_ASM_DOUBLE({ return Module["canvas"].getBoundingClientRect().left; });
  top = EM_ASM_DOUBLE({ return Module["canvas"].getBoundingClientRect().top; });
  return {static_cast<float>(clientX - left), static_cast<float>(clientY - top)};
}
}  // namespace

void Window::PagePress(bool down, Vec2 cssPoint) {
  lastPointer_ = ToViewPixels(cssPoint.x, cssPoint.y);
  if (down == buttonHeld_) return;
  buttonHeld_ = down;
  Input::Push({down ? PointerEvent::Action::Down : PointerEvent::Action::Up, lastPointer_});
}

void Window::PageMove(Vec2 cssPoint) {
  lastPointer_ = ToViewPixels(cssPoint.x, cssPoint.y);
  Input::Push({PointerEvent::Action::Move, lastPointer_});
}

// Mouse and the first finger drive the one pointer. Handling the touch events (returning
// true prevents the browser's default) keeps the page from scrolling, zooming or
// synthesising mouse events from the same touch.
void Window::ListenToPage() {
  emscripten_set_mousedown_callback(kCanvas, this, 1, [](int, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
    if (e->button != 0) return 0;
    static_cast<Window*>(user)->PagePress(true, CanvasPoint(e->clientX, e->clientY));
    return 1;
  });
  // A release anywhere ends the hold, even outside the canvas.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1,
                                  [](int, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
                                    if (e->button == 0)
                                      static_cast<Window*>(user)->PagePress(false, CanvasPoint(e->clientX, e->clientY));
                                    return 0;
                                  });
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1,
                                    [](int, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
                                      static_cast<Window*>(user)->PageMove(CanvasPoint(e->clientX, e->clientY));
                                      return 0;
                                    });
  auto onTouch = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
    auto* self = static_cast<Window*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Vec2 p = CanvasPoint(t.clientX, t.clientY);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (self->touchId_ >= 0) continue;  // a second finger does not move the pointer
        self->touchId_ = t.identifier;
        self->PageMove(p);
        self->PagePress(true, p);
      } else if (t.identifier == self->touchId_) {
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          self->PageMove(p);
        } else {
          self->touchId_ = -1;
          self->PagePress(false, p);
        }
      }
    }
    return 1;
  };
  emscripten_set_touchstart_callback(kCanvas, this, 1, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, 1, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, 1, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, 1, onTouch);
  // A hidden tab is the page's minimised window; a hold cannot outlive it (its release
  // would never arrive).
  emscripten_set_visibilitychange_callback(this, 1,
                                           [](int, const EmscriptenVisibilityChangeEvent* e, void* user) -> EM_BOOL {
                                             auto* self = static_cast<Window*>(user);
                                             self->minimized_ = e->hidden != 0;
                                             if (self->minimized_ && self->buttonHeld_) {
                                               self->buttonHeld_ = false;
                                               self->touchId_ = -1;
                                               Input::Push({PointerEvent::Action::Up, self->lastPointer_});
                                             }
                                             if (self->onMinimize) self->onMinimize(self->minimized_);
                                             return 0;
                                           });
}
#endif

Vec2 Window::ToViewPixels(double cx, double cy) const {
  double sx = winW_ > 0 ? static_cast<double>(fbW_) / winW_ : 1.0;
  double sy = winH_ > 0 ? static_cast<double>(fbH_) / winH_ : 1.0;
  double fx = cx * sx, fy = (winH_ - cy) * sy;  // framebuffer pixels, bottom-left origin
  return {static_cast<float>(fx - view_.x), static_cast<float>(fy - view_.y)};
}

void Window::PollEvents() {
  glfwPollEvents();
  UpdateSizes();
}

void Window::WaitEvents(double timeoutSeconds) {
  glfwWaitEventsTimeout(timeoutSeconds);
  UpdateSizes();
}

void Window::SwapBuffers() { glfwSwapBuffers(window_); }
bool Window::shouldClose() const { return glfwWindowShouldClose(window_) != 0; }
void Window::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

}  // namespace engine::render
