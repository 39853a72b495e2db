#include "ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"
#include "shell/game_manager.h"
#include "shell/game_states.h"
#include "ui/shell_scene_builder.h"
#include "ui/level_select.h"
#include "ui/key_binding_row.h"
#include "ui/option_slider.h"
#include "ui/scroll_view.h"

using engine::UiAction;
using engine::Vec2;
namespace ui = engine::ui;

namespace focus {

ui::Button* ButtonAt(engine::Scene& scene, Vec2 screenPoint) {
  const std::vector<ui::RaycastResult> hits = ui::RaycastAll(scene, screenPoint);
  if (hits.empty() || !hits.front().gameObject) return nullptr;
  // As the event system resolves a press: the hit or its nearest parent with a button.
  for (const engine::Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
    if (auto* b = t->gameObject().GetComponent<ui::Button>(); b && b->enabled()) return b;
  return nullptr;
}

ui::Button* Nearest(const ui::Button& from, UiAction action, const std::vector<ui::Button*>& candidates) {
  const ui::Rect at = ui::RectTransform::ScreenRectOf(from.gameObject());
  Vec2 way{0, 0};
  switch (action) {
    case UiAction::Up: way = {0, 1}; break;
    case UiAction::Down: way = {0, -1}; break;
    case UiAction::Left: way = {-1, 0}; break;
    case UiAction::Right: way = {1, 0}; break;
    case UiAction::Next:
    case UiAction::Previous:
    case UiAction::Activate:
    case UiAction::Back:
    case UiAction::Pause: return nullptr;
  }
  ui::Button* best = nullptr;
  float bestScore = 0;
  for (ui::Button* b : candidates) {
    if (b == &from) continue;
    const ui::Rect r = ui::RectTransform::ScreenRectOf(b->gameObject());
    const Vec2 d = r.center() - at.center();
    const float along = d.x * way.x + d.y * way.y;
    const float across = std::abs(d.x * way.y - d.y * way.x);
    // Only what lies beyond the current button's edge that way, not a neighbour in its row.
    const float reach = std::abs(way.x) * (at.size.x + r.size.x) / 2 + std::abs(way.y) * (at.size.y + r.size.y) / 2;
    if (along < reach * 0.5f) continue;
    // Straight ahead wins over nearer but off to the side.
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace focus

namespace {

// The part of `go`'s rectangle its masks leave visible, and the clip of the innermost one.
struct Visibility {
  ui::Rect visible;
  bool masked = false;
  ui::Rect clip;
};

Visibility VisibleRect(const engine::GameObject& go) {
  Visibility v;
  v.visible = ui::RectTransform::ScreenRectOf(go);
  bool first = true;
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) {
    const auto* mask = t->gameObject().GetComponent<ui::RectMask>();
    if (!mask || !mask->enabled()) continue;
    const ui::Rect clip = ui::RectTransform::ScreenRectOf(t->gameObject());
    v.clip = first ? clip : v.clip.Intersection(clip);
    first = false;
    v.masked = true;
  }
  if (v.masked) v.visible = v.visible.Intersection(v.clip);
  return v;
}

bool Under(const engine::GameObject& go, const engine::GameObject& ancestor) {
  for (const engine::Transform* t = &go.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// A button a tap could reach: its visible middle is its own. One scrolled out of its list
// counts while the list itself is uncovered (the focus scrolls it into view).
bool Reachable(engine::Scene& scene, ui::Button& b) {
  if (!b.enabled() || !b.interactable || !b.gameObject().activeInHierarchy()) return false;
  const Visibility v = VisibleRect(b.gameObject());
  if (!v.visible.empty()) return focus::ButtonAt(scene, v.visible.center()) == &b;
  if (!v.masked || v.clip.empty()) return false;
  const std::vector<ui::RaycastResult> hits = ui::RaycastAll(scene, v.clip.center());
  if (hits.empty() || !hits.front().gameObject) return false;
  // The list's own content is on top there: find the mask owner above the button and check.
  for (const engine::Transform* t = b.gameObject().transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<ui::RectMask>()) return Under(*hits.front().gameObject, t->gameObject());
  return false;
}

// A frame of four bars `inset` canvas units inside `parent`'s rectangle (negative: outside).
void Frame(engine::GameObject& parent, float inset, float thickness, engine::Color color) {
  const struct {
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
  } bars[] = {{{0, 1}, {1, 1}, {inset, -inset - thickness}, {-inset, -inset}},
              {{0, 0}, {1, 0}, {inset, inset}, {-inset, inset + thickness}},
              {{0, 0}, {0, 1}, {inset, inset + thickness}, {inset + thickness, -inset - thickness}},
              {{1, 0}, {1, 1}, {-inset - thickness, inset + thickness}, {-inset, -inset - thickness}}};
  for (const auto& bar : bars) {
    engine::GameObject& go = family_style::Child(parent, "Bar");
    auto& r = family_style::Rect(go);
    r.anchorMin = bar.anchorMin;
    r.anchorMax = bar.anchorMax;
    r.SetOffsets(bar.offsetMin, bar.offsetMax);
    auto& img = go.AddComponent<ui::Image>();
    img.color = color;
    img.raycastTarget = false;
  }
}

// A string of beads round `button`'s face, `gap` canvas units out: the soft family's ring,
// which follows a disc or a pill as a straight frame cannot.
void Beads(engine::GameObject& ring, const ui::Button& button, float gap, engine::Color color) {
  const ui::RectTransform* rect = button.gameObject().GetComponent<ui::RectTransform>();
  const Vec2 size = rect ? rect->rectSize() : Vec2{100, 100};
  float radius = std::min(size.x, size.y) / 2;
  bool disc = false;
  if (const ButtonParts* parts = ButtonParts::Of(button))
    if (const ui::Image* img = parts->face.get()) {
      disc = img->shape == ui::ImageShape::Circle;
      if (img->shape == ui::ImageShape::RoundedRectangle) radius = std::min(radius, img->cornerRadius);
      if (img->shape == ui::ImageShape::Rectangle) radius = 0;
    }
  // The outline: straight sides between four quarter circles (a disc is all corners).
  const Vec2 half = disc ? Vec2{radius, radius} : size * 0.5f;
  const float r = radius + gap;
  const Vec2 inner = half - Vec2{radius, radius};
  const float straight = 4 * (inner.x + inner.y), curved = 2 * 3.14159265f * r;
  const float bead = 14, step = 22;
  const int count = std::max(8, static_cast<int>((straight + curved) / step));
  for (int i = 0; i < count; ++i) {
    float t = (straight + curved) * static_cast<float>(i) / static_cast<float>(count);
    Vec2 p{0, 0};
    // Walk: right side up, top leftwards, left side down, bottom rightwards, each side
    // followed by its corner's quarter.
    const Vec2 corners[] = {{inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    const float sides[] = {2 * inner.y, 2 * inner.x, 2 * inner.y, 2 * inner.x};
    const Vec2 starts[] = {{half.x + gap, -inner.y}, {inner.x, half.y + gap}, {-half.x - gap, inner.y}, {-inner.x, -half.y - gap}};
    const Vec2 dirs[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
      if (t <= sides[k]) {
        p = starts[k] + dirs[k] * t;
        break;
      }
      t -= sides[k];
      const float quarter = curved / 4;
      if (t <= quarter) {
        const float a = 3.14159265f / 2 * (static_cast<float>(k) + t / quarter);
        p = corners[k] + Vec2{std::cos(a), std::sin(a)} * r;
        break;
      }
      t -= quarter;
    }
    engine::GameObject& go = family_style::Child(ring, "Bead");
    family_style::Rect(go).Place({0.5f, 0.5f}, p, {bead, bead});
    auto& img = go.AddComponent<ui::Image>();
    img.shape = ui::ImageShape::Circle;
    img.color = color;
    img.raycastTarget = false;
  }
}

}  // namespace

std::vector<ui::Button*> FocusNavigator::Reachable() {
  // The scene's list of live buttons, not a walk of the whole tree: a long laid line would
  // make every look at the screen cost as much as the line.
  std::vector<ui::Button*> out;
  for (ui::Button* b : scene().ListedOf<ui::Button>())
    if (::Reachable(scene(), *b)) out.push_back(b);
  std::stable_sort(out.begin(), out.end(), [&](const ui::Button* a, const ui::Button* b) {
    return scene().SceneOrderBefore(a->gameObject(), b->gameObject());
  });
  // Reading order: rows from the top (centres within a third of a button's height share a
  // row), then left to right. A list that scrolls reads as one block where it stands, its
  // buttons in their own order within it wherever it is scrolled to.
  struct Laid {
    ui::Rect own, key;
    const engine::GameObject* list;
  };
  auto inRows = [](const ui::Rect& a, const ui::Rect& b) {
    const float dy = a.center().y - b.center().y;
    const float row = std::min(a.size.y, b.size.y) / 3;
    if (std::abs(dy) > row) return dy > 0;
    return a.center().x < b.center().x;
  };
  std::vector<std::pair<Laid, ui::Button*>> laid;
  for (ui::Button* b : out) {
    const ui::Rect own = ui::RectTransform::ScreenRectOf(b->gameObject());
    const engine::GameObject* list = nullptr;
    for (const engine::Transform* t = b->gameObject().transform().parent(); t && !list; t = t->parent())
      if (const auto* mask = t->gameObject().GetComponent<ui::RectMask>(); mask && mask->enabled()) list = &t->gameObject();
    laid.push_back({{own, list ? ui::RectTransform::ScreenRectOf(*list) : own, list}, b});
  }
  std::stable_sort(laid.begin(), laid.end(), [&](const auto& a, const auto& b) {
    if (a.first.list && a.first.list == b.first.list) return inRows(a.first.own, b.first.own);
    return inRows(a.first.key, b.first.key);
  });
  for (size_t i = 0; i < laid.size(); ++i) out[i] = laid[i].second;
  return out;
}

ui::Button* FocusNavigator::DefaultOf(const std::vector<ui::Button*>& reachable) const {
  if (reachable.empty()) return nullptr;
  for (const char* name : {shell_buttons::kPlay, shell_buttons::kResume, shell_buttons::kNextLevel,
                           shell_buttons::kRestartLevel})
    for (ui::Button* b : reachable)
      if (b->gameObject().name() == name) return b;
  if (auto* levels = scene().FindObjectOfType<LevelSelect>(); levels && levels->shown())
    if (ui::Button* tile = levels->CurrentTile(); std::find(reachable.begin(), reachable.end(), tile) != reachable.end())
      return tile;
  return reachable.front();
}

State* FocusNavigator::CurrentState() const {
  auto* gm = scene().FindObjectOfType<GameManager>();
  return gm ? gm->stateMachine().currentState() : nullptr;
}

void FocusNavigator::Update() {
  using engine::Input;
  // A row taking a new key has the keys to itself.
  if (KeyBindingRow::TakesKeys()) return;
  if (Input::PointerPressed()) visible_ = false;
  // Back and Pause act on the screens, not the focus: they do not call it up.
  const bool asked = Input::AnyActionDown() && !Input::GetActionDown(UiAction::Back) && !Input::GetActionDown(UiAction::Pause);
  if (!visible_ && !asked) {
    if (ring_) ring_->SetActive(false);
    return;
  }
  State* state = CurrentState();
  if (state != state_) openers_.clear();
  state_ = state;
  // The run keys are the runner's during play.
  if (state && state == GamePlayState::Instance) {
    if (ring_) ring_->SetActive(false);
    return;
  }
  visible_ = true;
  const std::vector<ui::Button*> reachable = Reachable();
  auto canReach = [&](const ui::Button* b) { return b && std::find(reachable.begin(), reachable.end(), b) != reachable.end(); };
  if (!canReach(focused_.get())) {
    // Back to the control that opened the screen just closed, else the screen's own start.
    auto back = std::find_if(openers_.rbegin(), openers_.rend(), [&](const auto& b) { return canReach(b.get()); });
    if (back == openers_.rend()) {
      Focus(DefaultOf(reachable));
    } else {
      Focus(back->get());
      openers_.erase(std::prev(back.base()), openers_.end());
    }
  }
  // Back and Pause belong to the screens' own keys; this frame is theirs.
  if (Input::GetActionDown(UiAction::Back) || Input::GetActionDown(UiAction::Pause)) {
    ShowRing();
    return;
  }
  for (UiAction a : {UiAction::Up, UiAction::Down, UiAction::Left, UiAction::Right, UiAction::Next, UiAction::Previous})
    if (Input::GetActionDown(a)) Move(a, reachable);
  ShowRing();
  if (Input::GetActionDown(UiAction::Activate) && focused_) {
    ui::Button* b = focused_.get();
    if (openers_.size() >= 8) openers_.erase(openers_.begin());
    openers_.emplace_back(b);
    // The key that clicked is the UI's until it is let go, as a pointer press on a button is.
    Input::CaptureRunKeys();
    b->Click();
  }
}

void FocusNavigator::Move(UiAction action, const std::vector<ui::Button*>& reachable) {
  if (reachable.empty()) return;
  ui::Button* from = focused_.get();
  if (action == UiAction::Next || action == UiAction::Previous) {
    auto it = std::find(reachable.begin(), reachable.end(), from);
    const long n = static_cast<long>(reachable.size());
    long i = it == reachable.end() ? 0 : static_cast<long>(it - reachable.begin());
    i = (i + (action == UiAction::Next ? 1 : n - 1)) % n;
    Focus(reachable[static_cast<size_t>(i)]);
    return;
  }
  if (!from) return;
  // Across a slider the arrows move its level, not the focus.
  if (auto* slider = from->gameObject().GetComponent<OptionSlider>();
      slider && (action == UiAction::Left || action == UiAction::Right)) {
    slider->Step(action == UiAction::Right ? 1 : -1);
    return;
  }
  if (ui::Button* to = focus::Nearest(*from, action, reachable)) Focus(to);
}

void FocusNavigator::Focus(ui::Button* button) {
  if (button == focused_.get()) return;
  if (ring_) {
    ring_->SetActive(false);
    scene().Destroy(ring_.get());
  }
  ring_ = {};
  focused_ = engine::Ref<ui::Button>(button);
  if (!button) return;
  if (ScrollView* list = ScrollViewOf(button->gameObject()); list && VisibleRect(button->gameObject()).masked)
    list->Reveal(button->gameObject());
  // The ring sits just outside the button in the family's way: a bright band with a dark one
  // inside it, so it shows on any backdrop (sporty and pit-wall families), or a string of
  // beads that follows the soft family's round shapes.
  const family_style::Style& style = family_style::Of(family_style::Current());
  engine::GameObject& ring = family_style::Child(button->gameObject(), "FocusRing");
  if (style.roundButtons) {
    family_style::Rect(ring).Fill();
    Beads(ring, *button, 16, style.cardText);
  } else {
    const float gap = style.shape == ui::ImageShape::Rectangle ? 8 : 12;
    family_style::Rect(ring).Fill(-gap - 16);
    Frame(ring, 0, 10, style.accent);
    Frame(ring, 10, 6, engine::Color(0, 0, 0, 0.9f));
  }
  ring_ = engine::Ref<engine::GameObject>(&ring);
}

void FocusNavigator::ShowRing() {
  if (ring_) ring_->SetActive(visible_);
}
