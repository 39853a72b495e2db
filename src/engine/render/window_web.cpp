// The browser side of the window: the page's pointer, touch and visibility events.
#include "engine/render/window.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/runtime/input.h"

namespace engine::render {

namespace {
// Where a page event happened, in the canvas's CSS pixels.
Vec2 CanvasPoint(long clientX, long clientY) {
  double left = 0, top = 0;
  // The canvas's box can move (page zoom, an address bar that hides); read it per event.
  left = EM_ASM_DOUBLE({ return Module["canvas"].getBoundingClientRect().left; });
  top = EM_ASM_DOUBLE({ return Module["canvas"].getBoundingClientRect().top; });
  return {static_cast<float>(clientX - left), static_cast<float>(clientY - top)};
}

// A phone's GPU budget: the drawing buffer's long side is at most this many pixels. A 3x
// phone would otherwise fill 1170x2080 pixels a frame; at 1080 it fills under a third of that
// (608x1080 on a 390x844 phone) and the browser scales the canvas up to the screen.
constexpr double kMaxDrawnLongSide = 1080;

// The drawing buffer's pixels per CSS pixel: the screen's pixel ratio, capped by the budget.
double DrawnRatio(double cssW, double cssH) {
  const double ratio = emscripten_get_device_pixel_ratio();
  const double longSide = std::max(cssW, cssH);
  return longSide * ratio > kMaxDrawnLongSide && longSide > 0 ? kMaxDrawnLongSide / longSide : ratio;
}
}  // namespace

bool Window::PageDrawnSize(int& w, int& h, int* cssW, int* cssH) {
  // The canvas's CSS box is its window; its drawing buffer follows the box at the device's
  // pixel ratio (up to the budget above), so text and edges stay sharp on HiDPI screens.
  double boxW = 0, boxH = 0;
  emscripten_get_element_css_size(kCanvas, &boxW, &boxH);
  const double ratio = DrawnRatio(boxW, boxH);
  if (cssW) *cssW = static_cast<int>(boxW + 0.5);
  if (cssH) *cssH = static_cast<int>(boxH + 0.5);
  w = std::max(1, static_cast<int>(boxW * ratio + 0.5));
  h = std::max(1, static_cast<int>(boxH * ratio + 0.5));
  return boxW > 0 && boxH > 0;
}

void Window::ReadPageSizes() {
  int wantW = 0, wantH = 0;
  const bool sized = PageDrawnSize(wantW, wantH, &winW_, &winH_);
  FollowPageFullscreen();
  emscripten_get_canvas_element_size(kCanvas, &fbW_, &fbH_);
  if (sized && (fbW_ != wantW || fbH_ != wantH)) {
    emscripten_set_canvas_element_size(kCanvas, wantW, wantH);
    fbW_ = wantW;
    fbH_ = wantH;
  }
}

// The whole page goes fullscreen (its letterbox and messages with it), through
// web_platform.js. Browsers grant it only shortly after a user gesture; a refusal or a page
// without the API settles at once, and FollowPageFullscreen then reports the state the page
// is really in.
void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  fullscreen_ = on;
  EM_ASM({ Module.toppleSetFullscreen($0); }, on ? 1 : 0);
}

void Window::FollowPageFullscreen() {
  // -1 while a request is still pending, else whether the page is fullscreen (the player's
  // Esc or back gesture leaves it without asking the game).
  const int state = EM_ASM_INT({ return Module.toppleFullscreenState(); });
  if (state < 0 || (state == 1) == fullscreen_) return;
  fullscreen_ = state == 1;
  if (onFullscreenChange) onFullscreenChange(fullscreen_);
}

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

}  // namespace engine::render
#endif
