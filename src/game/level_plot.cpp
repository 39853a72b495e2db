/*
 * Draws validation results as PNG charts. WriteCurvePlot makes one bar chart over all rows;
 * WriteLevelPlots reloads a row's level file, builds the course from it and draws two images:
 * StackPlot, the stack of both runs over distance, and MapPlot, the track from above with what
 * stands on it. Each plot settles its scale first and then paints back to front, since later
 * strokes cover earlier ones; local lambdas turn distances, counts and world points into pixels,
 * with y growing downward. Failures reach the caller as false plus the error text.
 */
#include "game/level_plot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/path/path.h"
#include "level/autoplay_course.h"
#include "game/game_scene.h"
#include "game/raster.h"
#include "gameplay/gate_kinds.h"

namespace topple {

namespace gt = gameplay::templates;

namespace {

constexpr Rgb kWhite{255, 255, 255}, kInk{40, 42, 54}, kGrid{226, 228, 234}, kBot{30, 110, 230},
    kHold{235, 120, 40}, kDanger{215, 30, 30}, kGood{40, 150, 70}, kBad{200, 50, 50}, kTrack{200, 198, 190},
    kKerb{92, 97, 128}, kGrass{120, 190, 125}, kStart{30, 160, 60};

Rgb ToRgb(engine::Color c) {
  auto u = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
  return {u(c.r), u(c.g), u(c.b)};
}

bool Good(DoorsType t) {
  const GateKind* kind = FindGateKind(t);
  return kind && kind->helps;
}

Rgb DoorColour(DoorsType t) {
  const gt::Palette& p = gt::DefaultPalette();
  switch (t) {
    case DoorsType::Yellow: return ToRgb(p.yellow);
    case DoorsType::Orange: return ToRgb(p.orange);
    case DoorsType::Green: return ToRgb(p.green);
    case DoorsType::Blue: return ToRgb(p.blue);
    case DoorsType::Purple: return ToRgb(p.purple);
    case DoorsType::Pink: return ToRgb(p.pink);
    case DoorsType::Add:
    case DoorsType::Subtract:
    case DoorsType::Multiply:
    case DoorsType::Divide: break;
  }
  return Good(t) ? kGood : kBad;
}

// A round step for axis ticks: 1, 2 or 5 times a power of ten, about `span / 6`.
float NiceStep(float span) {
  // The floor keeps log10 defined for a zero span. For span 100, raw is 16.7 and power 10, so 10
  // is too small and 20 is taken; for span 360, raw 60 passes over 50 and falls through to 100.
  const float raw = std::max(span / 6, 1e-3f);
  const float power = std::pow(10.0f, std::floor(std::log10(raw)));
  for (float m : {1.0f, 2.0f, 5.0f})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

std::string Number(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

// The row's doors, centre first ("+20 -5"); the pixel font spells the division sign "/".
std::string RowLabel(const autoplay::GateRow& g) {
  // An empty label makes StackPlot leave the row out of the label lines.
  if (g.colour) return "";
  std::string label;
  for (const auto& p : g.panels) {
    std::string door = DoorBase::LabelFor(p.type, p.count);
    // The division sign takes two bytes in UTF-8, hence substr(2): "÷3" becomes "/3".
    if (door.rfind("\xc3\xb7", 0) == 0) door = "/" + door.substr(2);
    label += (label.empty() ? "" : " ") + door;
  }
  return label;
}

// The order matters: the label lines fix `top`, and `top` with the largest stack fixes Y, so
// nothing that needs Y can be drawn before both are known. Grid, gates and hazards go down first,
// the traces over them.
void StackPlot(Raster& img, const ValidateRow& row, const autoplay::Course& course, const std::string& title) {
  const int left = 70, right = img.width() - 20, bottom = img.height() - 84;
  // At least 1, so X does not divide by zero; X pins distances outside the course to the chart's
  // edges.
  const float length = std::max(1.0f, course.length());
  auto X = [&](float d) { return static_cast<float>(left) + (right - left) * std::clamp(d / length, 0.0f, 1.0f); };
  // The rows' labels, each on the first line where it meets no other.
  std::vector<LabelSpan> spans;
  // Runs parallel to spans, and so to lanes: index i is the same row in all three.
  std::vector<const autoplay::GateRow*> labelled;
  for (const auto& g : course.gates()) {
    const std::string label = RowLabel(g);
    if (label.empty()) continue;
    const int x0 = static_cast<int>(X(g.at)) - Raster::TextWidth(label) / 2;
    spans.push_back({x0, x0 + Raster::TextWidth(label)});
    labelled.push_back(&g);
  }
  const std::vector<int> lanes = LabelLanes(spans);
  const int laneCount = lanes.empty() ? 1 : *std::max_element(lanes.begin(), lanes.end()) + 1;
  constexpr int kLaneHeight = 20;
  // The label lines push the chart down: one line gives top 64, three give 104.
  const int top = 44 + kLaneHeight * laneCount;
  int most = 10;
  for (const auto* trace : {&row.bot.stackTrace, &row.hold.stackTrace})
    for (const auto& [d, n] : *trace) most = std::max(most, n);
  // The 1.08 leaves headroom: with a largest stack of 100 the axis ends at 108, so the peak stays
  // below the label lines.
  auto Y = [&](float n) { return static_cast<float>(bottom) - (bottom - top) * n / (most * 1.08f); };

  img.Text(left, 14, title, kInk, 3);
  const float ys = NiceStep(most * 1.08f);
  for (float v = 0; v <= most * 1.08f; v += ys) {
    img.Line(left, Y(v), right, Y(v), 1, kGrid);
    img.Text(left - 8 - Raster::TextWidth(Number(v)), static_cast<int>(Y(v)) - 7, Number(v), kInk);
  }
  const float xs = NiceStep(length);
  for (float d = 0; d <= length; d += xs) {
    img.Line(X(d), top, X(d), bottom, 1, kGrid);
    img.Text(static_cast<int>(X(d)) - Raster::TextWidth(Number(d)) / 2, bottom + 8, Number(d), kInk);
  }
  img.Text((left + right) / 2 - Raster::TextWidth("DISTANCE ALONG THE PATH") / 2, bottom + 28,
           "distance along the path", kInk);

  // What stands on the track: gate rows (the door on the centre line, its colour, its
  // label), obstacles in red, the finish dashed.
  auto rowColour = [](const autoplay::GateRow& g) { return g.panels.empty() ? kInk : DoorColour(g.panels.front().type); };
  for (const auto& g : course.gates()) {
    if (g.swingX != 0)
      img.DashedLine(X(g.at), top, X(g.at), bottom, 2, 5, rowColour(g));
    else
      img.Line(X(g.at), top, X(g.at), bottom, 2, rowColour(g));
  }
  for (size_t i = 0; i < labelled.size(); ++i)
    img.Text(spans[i].x0, top - kLaneHeight * (lanes[i] + 1) + 2, RowLabel(*labelled[i]), rowColour(*labelled[i]));
  for (const auto& h : course.hazards()) {
    img.Line(X(h.at), bottom - 14, X(h.at), bottom, 4, kDanger);
    img.Rect(X(h.at) - 5, bottom - 24, X(h.at) + 5, bottom - 14, kDanger);
  }
  img.DashedLine(X(course.finishAt()), top, X(course.finishAt()), bottom, 2, 4, kInk);

  // Drawn as steps, holding each count until the next record: from (10, 20) to (15, 40) the line
  // runs flat at 20 up to distance 15 and rises there. A failed run gets a cross on the zero line
  // at its last recorded distance.
  auto trace = [&](const LevelRecord& r, Rgb c, float thickness) {
    for (size_t i = 1; i < r.stackTrace.size(); ++i) {
      const auto& [d0, n0] = r.stackTrace[i - 1];
      const auto& [d1, n1] = r.stackTrace[i];
      img.Line(X(d0), Y(static_cast<float>(n0)), X(d1), Y(static_cast<float>(n0)), thickness, c);
      img.Line(X(d1), Y(static_cast<float>(n0)), X(d1), Y(static_cast<float>(n1)), thickness, c);
    }
    if (r.result == "failed" && !r.stackTrace.empty()) {
      const float x = X(r.stackTrace.back().first), y = Y(0);
      img.Line(x - 7, y - 7, x + 7, y + 7, 3, c);
      img.Line(x - 7, y + 7, x + 7, y - 7, 3, c);
    }
  };
  // The bot's thicker line goes second, so it stays on top where the two runs agree.
  trace(row.hold, kHold, 2);
  trace(row.bot, kBot, 3);
  img.Line(left, top, left, bottom, 2, kInk);
  img.Line(left, bottom, right, bottom, 2, kInk);

  const int ly = img.height() - 24;
  img.Rect(left, ly + 4, left + 24, ly + 8, kBot);
  int x = left + 30 + img.Text(left + 30, ly, "bot: " + row.bot.result + ", stack " + std::to_string(row.bot.finalStack), kInk);
  x += 30;
  img.Rect(x, ly + 4, x + 24, ly + 8, kHold);
  img.Text(x + 30, ly, "holding: " + row.hold.result + ", stack " + std::to_string(row.hold.finalStack), kInk);
}

void MapPlot(Raster& img, const gt::LevelDesc& level, const autoplay::Course& course, const std::string& title) {
  const engine::Path path(level.path, level.closed);
  std::vector<engine::Vec3> points;
  for (float d = 0; d <= path.length(); d += 1) points.push_back(path.GetPointAtDistance(d, engine::EndOfPathInstruction::Stop));
  // The loop steps by whole units and can stop short: a length of 10.4 is sampled up to 10, so the
  // end is added separately.
  points.push_back(path.GetPointAtDistance(path.length(), engine::EndOfPathInstruction::Stop));
  engine::Vec3 lo = points.front(), hi = lo;
  for (const auto& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Leaves room for the track's half width and more. It also keeps both extents above zero for a
  // straight track along one axis, whose points span nothing on the other.
  const float margin = level.trackWidth + 8;
  lo -= engine::Vec3{margin, 0, margin};
  hi += engine::Vec3{margin, 0, margin};
  const int top = 46, pad = 12;
  // One scale for both axes keeps the shape true, and the smaller one fits: in a 700 by 700 image
  // a 100 by 200 area allows 6.76 across and 3.21 down, so 3.21 is used.
  const float scale = std::min((img.width() - 2 * pad) / (hi.x - lo.x), (img.height() - top - pad) / (hi.z - lo.z));
  // Seen from above with +z up the image and +x to the right.
  const float ox = pad + ((img.width() - 2 * pad) - (hi.x - lo.x) * scale) / 2;
  const float oy = top + ((img.height() - top - pad) - (hi.z - lo.z) * scale) / 2;
  auto P = [&](engine::Vec3 p) {
    return std::pair<float, float>{ox + (p.x - lo.x) * scale, oy + (hi.z - p.z) * scale};
  };
  img.Rect(0, top, img.width(), img.height(), kGrass);
  img.Text(pad, 14, title, kInk, 3);
  // The kerb is finished for the whole track before the surface starts; in a single pass a kerb
  // segment would paint over the surface at the joint before it. The extra 1.2 shows as 0.6 on
  // each side.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 1; i < points.size(); ++i) {
      auto [x0, y0] = P(points[i - 1]);
      auto [x1, y1] = P(points[i]);
      img.Line(x0, y0, x1, y1, (level.trackWidth + (pass == 0 ? 1.2f : 0)) * scale, pass == 0 ? kKerb : kTrack);
    }

  // Gives the point `side` units off the centre line and the sideways direction there. Heading +z,
  // f = (0, 0, 1) gives r = (1, 0, 0), so a positive side moves toward +x.
  auto pose = [&](float d, float side) {
    const engine::Vec3 p = path.GetPointAtDistance(d, engine::EndOfPathInstruction::Stop);
    const engine::Vec3 f = path.GetDirectionAtDistance(d, engine::EndOfPathInstruction::Stop);
    const engine::Vec3 r{f.z, 0, -f.x};  // right of the direction, y up
    return std::pair<engine::Vec3, engine::Vec3>{p + r * side, r};
  };
  for (const auto& g : course.gates())
    for (const auto& panel : g.panels) {
      // A swinging row is drawn where it starts, with its reach as a thin line.
      auto [c, r] = pose(g.at, panel.x);
      auto [a0, b0] = P(c - r * (panel.width / 2 - 0.2f));
      auto [a1, b1] = P(c + r * (panel.width / 2 - 0.2f));
      img.Line(a0, b0, a1, b1, std::max(5.0f, 1.2f * scale), DoorColour(panel.type));
      if (g.swingX != 0) {
        auto [s0, t0] = P(c);
        auto [s1, t1] = P(c + r * g.swingX);
        img.Line(s0, t0, s1, t1, 1, DoorColour(panel.type));
      }
    }
  for (const auto& h : course.hazards()) {
    auto [c, r] = pose(h.at, h.desc.side);
    auto [x, y] = P(c);
    const float half = std::max(5.0f, 1.4f * scale);
    img.Rect(x - half, y - half, x + half, y + half, kDanger);
    // How far across it moves.
    float reach = 0;
    // Samples one period in steps of 0.05 and keeps the largest offset from the hazard's own side,
    // whatever its sign; the line below therefore reaches equally both ways even if the motion
    // goes one way. The 0.1 minimum still gives samples for a period of zero.
    for (double u = 0; u < std::max(0.1, h.Period()); u += 0.05) {
      const float bx = h.BoxAt(u).centre.x - h.desc.side;
      reach = std::max(reach, std::abs(bx));
    }
    auto [l0, m0] = P(c - r * reach);
    auto [l1, m1] = P(c + r * reach);
    img.Line(l0, m0, l1, m1, 3, kDanger);
  }
  auto [fc, fr] = pose(course.finishAt(), 0);
  auto [f0, g0] = P(fc - fr * (level.trackWidth / 2 + 1));
  auto [f1, g1] = P(fc + fr * (level.trackWidth / 2 + 1));
  img.Line(f0, g0, f1, g1, std::max(4.0f, 2 * scale), kInk);
  img.DashedLine(f0, g0, f1, g1, std::max(2.0f, scale), std::max(3.0f, scale), kWhite);
  auto [sx, sy] = P(path.GetPointAtDistance(0, engine::EndOfPathInstruction::Stop));
  img.Disc(sx, sy, std::max(5.0f, 1.5f * scale), kStart);
}

}  // namespace

std::vector<int> LabelLanes(const std::vector<LabelSpan>& spans, int gap) {
  std::vector<int> lanes;
  std::vector<int> laneEnd;  // the right end of the last label on each line
  for (const LabelSpan& s : spans) {
    size_t lane = 0;
    while (lane < laneEnd.size() && s.x0 < laneEnd[lane] + gap) ++lane;
    if (lane == laneEnd.size()) laneEnd.push_back(s.x1);
    laneEnd[lane] = std::max(laneEnd[lane], s.x1);
    lanes.push_back(static_cast<int>(lane));
  }
  return lanes;
}

bool WriteCurvePlot(const std::string& dir, const std::vector<ValidateRow>& rows, std::string& error) {
  Raster img(1000, 480, kWhite);
  const int left = 70, right = img.width() - 20, top = 60, bottom = img.height() - 60;
  img.Text(left, 14, "difficulty curve: share of simple plans that finish", kInk, 3);
  auto Y = [&](double share) { return static_cast<float>(bottom - (bottom - top) * share); };
  for (int p = 0; p <= 100; p += 20) {
    img.Line(left, Y(p / 100.0), right, Y(p / 100.0), 1, kGrid);
    img.Text(left - 8 - Raster::TextWidth(std::to_string(p) + "%"), static_cast<int>(Y(p / 100.0)) - 7,
             std::to_string(p) + "%", kInk);
  }
  img.DashedLine(left, Y(0.9), right, Y(0.9), 2, 5, kGood);
  img.DashedLine(left, Y(0.2), right, Y(0.2), 2, 5, kBad);
  // At least 1, so an empty list still makes a chart without dividing by zero.
  const size_t n = std::max<size_t>(1, rows.size());
  // Levels share the width equally, with 15% of a slot free on either side of the bar: 10 levels
  // over 910 pixels give slots of 91 and bars about 64 wide.
  const float slot = static_cast<float>(right - left) / static_cast<float>(n);
  for (size_t i = 0; i < rows.size(); ++i) {
    const float x0 = left + slot * static_cast<float>(i) + slot * 0.15f, x1 = left + slot * (i + 1) - slot * 0.15f;
    // A negative share draws no bar, but the level keeps its slot and number.
    if (rows[i].planShare >= 0) img.Rect(x0, Y(rows[i].planShare), x1, Y(0), rows[i].isLong ? kHold : kBot);
    const std::string label = std::to_string(i + 1);
    img.Text(static_cast<int>((x0 + x1) / 2) - Raster::TextWidth(label) / 2, bottom + 8, label, kInk);
  }
  img.Line(left, top, left, bottom, 2, kInk);
  img.Line(left, bottom, right, bottom, 2, kInk);
  img.Text(left, img.height() - 24, "level (orange: marked long)", kInk);
  return img.SavePng((std::filesystem::path(dir) / "curve.png").string(), error);
}

// The row supplies the recorded runs, while the geometry is read again from row.file; if that
// fails, the loader's message is passed on and no image is written.
bool WriteLevelPlots(const std::string& dir, const std::string& name, const ValidateRow& row, std::string& error) {
  LevelLoadResult loaded = LoadLevelFile(row.file);
  if (!loaded.level) {
    error = loaded.error;
    return false;
  }
  const gt::LevelDesc level = ToLevelDesc(*loaded.level);
  const autoplay::Course course(level);
  const std::string stem = (std::filesystem::path(dir) / name).string();
  Raster stack(1000, 480, kWhite);
  StackPlot(stack, row, course, loaded.level->name + ": stack over distance");
  Raster map(700, 700, kWhite);
  MapPlot(map, level, course, loaded.level->name + ": the track from above");
  // The map is not saved when saving the stack image fails; when the map fails, the stack image
  // has already been written.
  return stack.SavePng(stem + "-stack.png", error) && map.SavePng(stem + "-map.png", error);
}

}  // namespace topple
