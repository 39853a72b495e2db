/*
 * Turns a scene's canvases into a flat, back-to-front list of graphics, and turns image items into
 * coloured triangles. BuildDrawList follows the shared traversal and adds what layout does not
 * know: the scaling of pressed buttons, the clip that results from it, and button tints.
 * AppendTriangles takes one finished item at a time and sends its shape or icon through Painter,
 * which maps local coordinates to the screen and appends to the caller's vector. The two steps
 * share only the DrawItem, whose raw component pointers must still be alive when the triangles are
 * made.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/runtime/game_object.h"
#include "engine/ui/button.h"
#include "walk.h"

namespace engine::ui {

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Screen mapping of the pressed look: p' = s * p + o.
struct Affine {
  // The defaults are the identity. Scaling that by 0.9 about (100, 50) gives s = 0.9 and o = (10,
  // 5), so (100, 50) still maps to itself.
  float s = 1;
  Vec2 o{0, 0};
  Vec2 Apply(Vec2 p) const { return p * s + o; }
  // Then scale by k about the (already mapped) point c.
  Affine ScaledAbout(Vec2 c, float k) const { return {s * k, c + (o - c) * k}; }
};

struct TintEntry {
  const Graphic* graphic;
  Color tint;
};

}  // namespace

std::vector<DrawItem> BuildDrawList(Scene& scene) {
  std::vector<DrawItem> items;
  // Button tints are resolved up front: a target graphic may sit anywhere in the tree.
  std::vector<TintEntry> tints;
  // In scene order: where two buttons tint one graphic, the later one's tint shows.
  std::vector<Button*> buttons = scene.ListedOf<Button>();
  std::stable_sort(buttons.begin(), buttons.end(),
                   [&](Button* a, Button* b) { return scene.SceneOrderBefore(a->gameObject(), b->gameObject()); });
  for (Button* b : buttons)
    if (Graphic* g = b->tintTarget()) tints.push_back({g, b->stateTint()});

  for (Canvas* canvas : detail::RootCanvases(scene)) {
    // The pressed look scales a whole button subtree, masks included; keep the mapping and
    // the clip for the children per depth.
    struct Level {
      const GameObject* go;
      Affine m;
      std::optional<Rect> clip;
    };
    std::vector<Level> stack;
    // The walk's own clip is left unnamed: it knows nothing of the pressed look, so the clip is
    // rebuilt here from the drawn rectangles.
    detail::WalkCanvas(*canvas, [&](GameObject& go, const Rect& rect, Vec2 unit, const Rect*) {
      // Pre-order: the stack holds the path to the previous object; cut it back to our parent.
      const Transform* parent = go.transform().parent();
      // A top object's parent is not on the stack, so the loop empties it and the object starts
      // from the identity with no clip.
      const GameObject* parentGo = parent ? &parent->gameObject() : nullptr;
      while (!stack.empty() && stack.back().go != parentGo) stack.pop_back();
      Affine m = stack.empty() ? Affine{} : stack.back().m;
      // A copy, not a reference: push_back below may reallocate the stack while this value is
      // still needed.
      const std::optional<Rect> clip = stack.empty() ? std::nullopt : stack.back().clip;
      // The layout centre goes through m first because an outer pressed button may already have
      // moved it. A 200 by 100 button at (0, 0) with pressedScale 0.9 is drawn at (10, 5) with
      // size 180 by 90.
      for (Button* b : go.GetComponents<Button>())
        if (b->enabled() && b->isPressed() && b->pressedScale != 1) m = m.ScaledAbout(m.Apply(rect.center()), b->pressedScale);
      const Rect drawn{m.Apply(rect.min), rect.size * m.s};
      // The level stores the clip for the children, while this object's own graphics below use the
      // inherited one, so a mask does not clip itself. The push comes before the early return so
      // that each visited object has its level.
      stack.push_back({&go, m, detail::ChildClip(go, drawn, clip ? &*clip : nullptr)});
      // Nothing under a closed mask can show.
      if (clip && clip->empty()) return false;

      for (Graphic* g : go.GetComponents<Graphic>()) {
        // Only this graphic is left out; the object's children are still visited.
        if (!g->enabled()) continue;
        DrawItem item;
        item.graphic = g;
        item.text = dynamic_cast<const Text*>(g);
        item.image = dynamic_cast<const Image*>(g);
        item.rect = drawn;
        // Text and radii need one number, so the smaller axis wins: content scaled (2, 1) on a
        // canvas of 1 pixel per unit gets 1, and does not outgrow its short side.
        item.scale = std::min(unit.x, unit.y) * m.s;
        item.color = g->color;
        for (const TintEntry& t : tints)
          if (t.graphic == g) item.color = Mul(item.color, t.tint);
        if (clip) {
          item.clipped = true;
          item.clip = *clip;
        }
        items.push_back(item);
      }
      return true;
    });
  }
  return items;
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Emits triangles in an icon's unit space ([-1, 1] square) mapped onto the screen.
struct Painter {
  std::vector<UiVertex>& out;
  Color color;
  Vec2 center;
  Vec2 half;  // half extents of the unit square on screen
  float cosr = 1, sinr = 0;

  // Rotation comes before the stretch to the screen, so with unequal half extents a turned icon is
  // also distorted. At 90 degrees, (1, 0) becomes (0, 1) and lands half.y above the centre.
  Vec2 Map(Vec2 p) const {
    Vec2 r{p.x * cosr - p.y * sinr, p.x * sinr + p.y * cosr};
    return center + r * half;
  }
  void Tri(Vec2 a, Vec2 b, Vec2 c) {
    out.push_back({Map(a), color});
    out.push_back({Map(b), color});
    out.push_back({Map(c), color});
  }
  // Splits along the a-c diagonal, so the corners must be given in order around a convex outline.
  void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  void Box(Vec2 c, Vec2 h) { Quad(c - h, {c.x + h.x, c.y - h.y}, c + h, {c.x - h.x, c.y + h.y}); }
  // Ends are flat and stop exactly at a and b. From (0, 0) to (2, 0) with thickness 0.2, n is (0,
  // 0.1), which gives a strip from y = -0.1 to 0.1.
  void Segment(Vec2 a, Vec2 b, float thickness) {
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Without this a zero-length segment would divide by zero below.
    if (len <= 0) return;
    Vec2 n = Vec2(-d.y, d.x) / len * (thickness * 0.5f);
    Quad(a - n, b - n, b + n, a + n);
  }
  void Disc(Vec2 c, float r, int segs = 32) { Ring(c, r, 0, 0, 360, segs); }
  // An annulus sector from a0 to a1 degrees (counter-clockwise from +x).
  void Ring(Vec2 c, float outer, float inner, float a0, float a1, int segs = 32) {
    // Each step computes its end angle with the same expression the next step uses for its start,
    // so neighbouring pieces share an edge. An inner radius of 0 or less makes a fan of triangles
    // from the centre instead of quads.
    for (int i = 0; i < segs; ++i) {
      float t0 = (a0 + (a1 - a0) * i / segs) * kPi / 180, t1 = (a0 + (a1 - a0) * (i + 1) / segs) * kPi / 180;
      Vec2 u0{std::cos(t0), std::sin(t0)}, u1{std::cos(t1), std::sin(t1)};
      if (inner <= 0)
        Tri(c, c + u0 * outer, c + u1 * outer);
      else
        Quad(c + u0 * inner, c + u0 * outer, c + u1 * outer, c + u1 * inner);
    }
  }
  void Slash() { Segment({-0.85f, -0.85f}, {0.85f, 0.85f}, 0.17f); }

  void Speaker(bool waves) {
    Box({-0.6f, 0}, {0.16f, 0.24f});
    Quad({-0.44f, -0.24f}, {0.0f, -0.62f}, {0.0f, 0.62f}, {-0.44f, 0.24f});
    if (!waves) return;
    Ring({0.0f, 0}, 0.44f, 0.32f, -50, 50, 12);
    Ring({0.0f, 0}, 0.8f, 0.68f, -50, 50, 16);
  }
  void Note() {
    Disc({-0.32f, -0.52f}, 0.27f, 24);
    Segment({-0.1f, -0.5f}, {-0.1f, 0.8f}, 0.13f);
    Quad({-0.1f, 0.8f}, {-0.1f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.5f});
  }

  void Draw(Icon icon) {
    switch (icon) {
      case Icon::None: break;
      case Icon::Play: Tri({-0.5f, -0.72f}, {0.78f, 0}, {-0.5f, 0.72f}); break;
      case Icon::Pause:
        Box({-0.33f, 0}, {0.17f, 0.7f});
        Box({0.33f, 0}, {0.17f, 0.7f});
        break;
      case Icon::Gear:
        // Teeth start at radius 0.5, inside the ring's outer edge of 0.62, so no gap shows between
        // them and the body; they end at 0.9.
        Ring({0, 0}, 0.62f, 0.27f, 0, 360, 32);
        for (int k = 0; k < 8; ++k) {
          float a = k * kPi / 4;
          Vec2 u{std::cos(a), std::sin(a)};
          Segment(u * 0.5f, u * 0.9f, 0.26f);
        }
        break;
      case Icon::Speaker: Speaker(true); break;
      case Icon::SpeakerOff:
        Speaker(false);
        Slash();
        break;
      case Icon::Note: Note(); break;
      case Icon::NoteOff:
        Note();
        Slash();
        break;
      case Icon::Hand:
        Box({0.02f, -0.42f}, {0.42f, 0.38f});
        Segment({-0.26f, -0.1f}, {-0.26f, 0.72f}, 0.24f);
        Disc({-0.26f, 0.72f}, 0.12f, 12);
        Segment({0.0f, -0.1f}, {0.0f, 0.2f}, 0.22f);
        Segment({0.22f, -0.1f}, {0.22f, 0.16f}, 0.2f);
        Segment({-0.38f, -0.45f}, {-0.72f, -0.08f}, 0.2f);
        break;
      case Icon::Arrow:
        Box({-0.25f, 0}, {0.5f, 0.15f});
        Tri({0.15f, -0.55f}, {0.85f, 0}, {0.15f, 0.55f});
        break;
      case Icon::Retry: {
        // The arc leaves an 80 degree gap, from 330 round to 50, for the arrowhead.
        Ring({0, 0}, 0.72f, 0.5f, 50, 330, 28);
        float a = 50 * kPi / 180;
        // dir is the clockwise tangent at the arc's 50 degree end, so the head points into the
        // gap. Its base is centred on radius 0.61, the middle of the band from 0.5 to 0.72.
        Vec2 u{std::cos(a), std::sin(a)}, dir{std::sin(a), -std::cos(a)};
        Tri(u * 0.32f, u * 0.9f, u * 0.61f + dir * 0.38f);
        break;
      }
      case Icon::Home:
        Tri({-0.88f, 0.05f}, {0.88f, 0.05f}, {0, 0.82f});
        Box({0, -0.4f}, {0.56f, 0.45f});
        break;
      case Icon::Star:
        // Ten triangles of 36 degrees alternate between the tip radius 0.92 and the notch radius
        // 0.38; k = 0 starts at 90 degrees, which puts a tip at the top.
        for (int k = 0; k < 10; ++k) {
          float a0 = kPi / 2 + k * kPi / 5, a1 = a0 + kPi / 5;
          float r0 = (k % 2) ? 0.38f : 0.92f, r1 = (k % 2) ? 0.92f : 0.38f;
          Tri({0, 0}, Vec2(std::cos(a0), std::sin(a0)) * r0, Vec2(std::cos(a1), std::sin(a1)) * r1);
        }
        break;
      case Icon::Check:
        Segment({-0.72f, 0.02f}, {-0.22f, -0.5f}, 0.24f);
        Segment({-0.3f, -0.58f}, {0.78f, 0.58f}, 0.24f);
        break;
      case Icon::Close:
        Segment({-0.66f, -0.66f}, {0.66f, 0.66f}, 0.24f);
        Segment({-0.66f, 0.66f}, {0.66f, -0.66f}, 0.24f);
        break;
    }
  }
};

}  // namespace

// Appends without clearing, so several items can share one vector. The item's clip is not applied
// to the triangles; whoever draws them has to cut them to it.
void AppendTriangles(const DrawItem& item, std::vector<UiVertex>& out) {
  const Image* img = item.image;
  if (!img || item.color.a <= 0) return;
  Rect r = item.rect;
  if (r.size.x <= 0 || r.size.y <= 0) return;
  const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
  // The unit square covers the whole rectangle unless the aspect is kept; then both half extents
  // take the smaller one, so a 200 by 100 rectangle gives a 100 pixel wide circle in its centre.
  Painter p{out, item.color, r.center(), r.size * 0.5f};
  if (img->preserveAspect && (img->icon != Icon::None || img->shape == ImageShape::Circle))
    p.half = Vec2(std::min(p.half.x, p.half.y));

  // Icons return before the fill test, so fillAmount has no effect on them.
  if (img->icon != Icon::None) {
    float a = img->iconRotation * kPi / 180;
    p.cosr = std::cos(a);
    p.sinr = std::sin(a);
    p.Draw(img->icon);
    return;
  }
  if (fill <= 0) return;
  switch (img->shape) {
    case ImageShape::Rectangle: {
      // Work in pixels: unit square mapped 1:1.
      Painter q{out, item.color, {0, 0}, {1, 1}};
      // The left edge stays put as the fill shrinks: at x = 10, width 200 and fill 0.25, the
      // centre is 35 and the half width 25, which covers 10 to 60.
      q.Box(r.min + Vec2(r.size.x * fill, r.size.y) * 0.5f, Vec2(r.size.x * fill, r.size.y) * 0.5f);
      break;
    }
    case ImageShape::RoundedRectangle: {
      Painter q{out, item.color, {0, 0}, {1, 1}};
      Vec2 size{r.size.x * fill, r.size.y};
      // The radius is turned into pixels, then limited by the filled size so opposite corners
      // cannot overlap. A radius of 24 at scale 2 is 48, but a filled part 60 wide and 100 high
      // limits it to 30. A negative radius ends as 0.
      float rad = std::min({img->cornerRadius * item.scale, size.x * 0.5f, size.y * 0.5f});
      rad = std::max(rad, 0.0f);
      Vec2 mn = r.min, mx = r.min + size;
      // A cross of two boxes and four quarter discs.
      q.Box((mn + mx) * 0.5f, Vec2(size.x * 0.5f, size.y * 0.5f - rad));
      // The top and bottom strips stop rad short of each side, which leaves the corners to the
      // quarter discs. At radius 0 they have no area and the middle box covers everything.
      q.Box({(mn.x + mx.x) * 0.5f, mx.y - rad * 0.5f}, {size.x * 0.5f - rad, rad * 0.5f});
      q.Box({(mn.x + mx.x) * 0.5f, mn.y + rad * 0.5f}, {size.x * 0.5f - rad, rad * 0.5f});
      if (rad > 0) {
        q.Ring({mx.x - rad, mx.y - rad}, rad, 0, 0, 90, 8);
        q.Ring({mn.x + rad, mx.y - rad}, rad, 0, 90, 180, 8);
        q.Ring({mn.x + rad, mn.y + rad}, rad, 0, 180, 270, 8);
        q.Ring({mx.x - rad, mn.y + rad}, rad, 0, 270, 360, 8);
      }
      break;
    }
    // A fill of 0.25 sweeps 0 to 90 degrees, the upper right quarter, in 12 segments. The count
    // shrinks with the fill to keep the arc equally smooth, but not below 4.
    case ImageShape::Circle:
      // A partial fill is a pie running clockwise from the top.
      p.Ring({0, 0}, 1, 0, 90 - 360 * fill, 90, std::max(4, static_cast<int>(48 * fill)));
      break;
  }
}

}  // namespace engine::ui
