/*
 * Samples the curve once, at construction, and answers distance queries from the resulting table.
 * Build fills vertices_, cumulative_, tangents_, normals_ and rotations_ in that order, as later
 * passes read earlier ones, and all five share one index. A query maps its distance into [0,
 * length], then Locate finds the segment and the fraction to blend by. An empty path has no usable
 * table, so queries test for it before they call Locate.
 */
#include "engine/path/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using D3 = glm::dvec3;

// One centripetal Catmull-Rom segment from p1 to p2 at u in [0, 1] (Barry and Goldman's
// pyramid). Centripetal knots never cusp or self-intersect within a segment, so tight
// authored corners stay well-behaved.
D3 CatmullRom(D3 p0, D3 p1, D3 p2, D3 p3, double u) {
  // Knots are spaced by the square root of the chord, e.g. 2 for points 4 apart. The 1e-6 floor
  // keeps the divisions below from dividing by zero when two points coincide.
  auto knot = [](double t, D3 a, D3 b) { return t + std::max(std::sqrt(glm::length(b - a)), 1e-6); };
  const double t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
  const double t = t1 + u * (t2 - t1);
  const D3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const D3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const D3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const D3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const D3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

}  // namespace

Path::Path(std::vector<Vec3> points, bool closed, float spacing) : closed_(closed) {
  for (const Vec3& p : points)
    if (controlPoints_.empty() || glm::distance(controlPoints_.back(), p) > 1e-6f) controlPoints_.push_back(p);
  // Build wraps back to the first point itself, so an authored repeat of it would add a segment of
  // almost no length.
  if (closed_ && controlPoints_.size() > 1 && glm::distance(controlPoints_.front(), controlPoints_.back()) <= 1e-6f)
    controlPoints_.pop_back();
  // Written as a negation so that NaN, which fails every comparison, also falls back to the
  // default.
  if (!(spacing > 0) || !std::isfinite(spacing)) spacing = kDefaultSpacing;
  Build(spacing);
}

void Path::Build(float spacing) {
  const size_t n = controlPoints_.size();
  if (n < 2) {
    // length_ stays 0 here, so empty() holds and the single vertex answers point queries.
    if (n == 1) vertices_ = {controlPoints_[0]};
    return;
  }
  const size_t segments = closed_ ? n : n - 1;
  auto P = [&](size_t i) { return D3(controlPoints_[i % n]); };
  for (size_t s = 0; s < segments; ++s) {
    const D3 p1 = P(s), p2 = P(s + 1);
    // The ends of an open path lack an outer neighbour, so one is mirrored: p1 = 0 and p2 = 2 on
    // an axis give p0 = -2. Otherwise s + n - 1 is the previous index modulo n, written so that
    // the unsigned value does not wrap at s = 0.
    const D3 p0 = (s > 0 || closed_) ? P(s + n - 1) : 2.0 * p1 - p2;
    const D3 p3 = (s + 2 < n || closed_) ? P(s + 2) : 2.0 * p2 - p1;
    // A coarse pass estimates the arc length, which sets the sample count.
    double arc = 0;
    D3 prev = p1;
    for (int k = 1; k <= 8; ++k) {
      const D3 q = CatmullRom(p0, p1, p2, p3, k / 8.0);
      arc += glm::length(q - prev);
      prev = q;
    }
    // At spacing 0.1 an arc of 5 gets 50 samples, and one of 0.3 gets the minimum of 8. Samples
    // are even in u, not in distance, which is why the real distances are measured afterwards.
    const int m = static_cast<int>(std::clamp(std::ceil(arc / spacing), 8.0, 100000.0));
    for (int k = 0; k < m; ++k) vertices_.push_back(Vec3(CatmullRom(p0, p1, p2, p3, double(k) / m)));
  }
  // Each segment stops short of its end point, which the next one begins with, so only the last
  // end is still to add.
  vertices_.push_back(closed_ ? controlPoints_[0] : controlPoints_[n - 1]);

  const size_t count = vertices_.size();
  cumulative_.resize(count);
  // Summed in double so that rounding does not build up over thousands of short steps.
  double sum = 0;
  cumulative_[0] = 0;
  for (size_t i = 1; i < count; ++i) {
    sum += glm::length(D3(vertices_[i]) - D3(vertices_[i - 1]));
    cumulative_[i] = static_cast<float>(sum);
  }
  length_ = static_cast<float>(sum);

  tangents_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    Vec3 a, b;
    if (closed_) {
      // The last vertex repeats the first: neighbours wrap past it.
      a = vertices_[i == 0 ? count - 2 : i - 1];
      b = vertices_[i == count - 1 ? 1 : i + 1];
    } else {
      a = vertices_[i == 0 ? 0 : i - 1];
      b = vertices_[i == count - 1 ? i : i + 1];
    }
    const Vec3 d = b - a;
    const float len = glm::length(d);
    // Coinciding neighbours give no direction; reusing the previous tangent keeps the entry at
    // unit length.
    tangents_[i] = len > 0 ? d / len : (i > 0 ? tangents_[i - 1] : kForward);
  }

  normals_.assign(count, Vec3(0));
  std::vector<bool> defined(count, false);
  for (size_t i = 0; i < count; ++i) {
    // The cross product vanishes as the tangent nears vertical. Those samples stay undefined here
    // and are filled by the carry pass below.
    const Vec3 c = glm::cross(kUp, tangents_[i]);
    const float len = glm::length(c);
    if (len > 1e-4f) normals_[i] = c / len, defined[i] = true;
  }
  // Vertical stretches take the normal of the nearest sample before them (or after, at the start).
  const auto firstDefined = std::find(defined.begin(), defined.end(), true);
  // A path that is vertical throughout has no defined normal at all and uses kRight.
  Vec3 carry = firstDefined == defined.end() ? kRight : normals_[size_t(firstDefined - defined.begin())];
  for (size_t i = 0; i < count; ++i) {
    if (!defined[i]) {
      normals_[i] = carry;
      continue;
    }
    // Past a vertical stretch the right-hand normal would flip over; keep it on the side
    // it was on so the rotation stays continuous (a flat path never flips).
    if (glm::dot(normals_[i], carry) < 0) normals_[i] = -normals_[i];
    carry = normals_[i];
  }

  rotations_.resize(count);
  for (size_t i = 0; i < count; ++i) rotations_[i] = LookRotation(tangents_[i], normals_[i]);
}

// With length 10, Loop maps 13 to 3 and -3 to 7, while Reverse maps 13 to 7 and -3 to 3. fmod
// keeps the sign of its input, hence the corrections for negative results. An empty path or a
// non-finite distance gives 0.
float Path::MapDistance(float d, EndOfPathInstruction end) const {
  const float L = length_;
  if (!(L > 0) || !std::isfinite(d)) return 0;
  switch (end) {
    case EndOfPathInstruction::Loop: {
      float m = std::fmod(d, L);
      if (m < 0) m += L;
      return m;
    }
    case EndOfPathInstruction::Reverse: {
      float m = std::fmod(d, 2 * L);
      if (m < 0) m += 2 * L;
      return m > L ? 2 * L - m : m;
    }
    case EndOfPathInstruction::Stop: return std::clamp(d, 0.0f, L);
  }
  return 0;
}

// Needs at least two table entries, or size() - 2 wraps around. With distances 0, 1, 3, d = 2
// gives i = 1 and f = 0.5; d = 3 is held to the last segment with f = 1, so i + 1 is a valid
// index.
void Path::Locate(float d, size_t& i, float& f) const {
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
  const size_t last = cumulative_.size() - 2;
  i = it == cumulative_.begin() ? 0 : std::min(size_t(it - cumulative_.begin()) - 1, last);
  const float span = cumulative_[i + 1] - cumulative_[i];
  f = span > 0 ? std::clamp((d - cumulative_[i]) / span, 0.0f, 1.0f) : 0.0f;
}

Vec3 Path::GetPointAtDistance(float distance, EndOfPathInstruction end) const {
  if (empty()) return vertices_.empty() ? Vec3(0) : vertices_[0];
  size_t i;
  float f;
  Locate(MapDistance(distance, end), i, f);
  return glm::mix(vertices_[i], vertices_[i + 1], f);
}

Vec3 Path::GetDirectionAtDistance(float distance, EndOfPathInstruction end) const {
  if (empty()) return kForward;
  size_t i;
  float f;
  Locate(MapDistance(distance, end), i, f);
  const Vec3 d = glm::mix(tangents_[i], tangents_[i + 1], f);
  const float len = glm::length(d);
  // A blend of two unit vectors is shorter than 1, and opposite ones can cancel to zero; the
  // sample's own tangent then stands in.
  return len > 0 ? d / len : tangents_[i];
}

Vec3 Path::GetNormalAtDistance(float distance, EndOfPathInstruction end) const {
  // Taken from the blended rotation rather than from normals_, so that it agrees with
  // GetRotationAtDistance between samples.
  return GetRotationAtDistance(distance, end) * kUp;
}

Quat Path::GetRotationAtDistance(float distance, EndOfPathInstruction end) const {
  if (empty()) return Quat(1, 0, 0, 0);
  size_t i;
  float f;
  Locate(MapDistance(distance, end), i, f);
  return glm::normalize(glm::slerp(rotations_[i], rotations_[i + 1], f));
}

// Projects the point onto every table segment, so the cost grows with the sample count. The strict
// comparison keeps the first segment on a tie.
float Path::GetClosestDistanceAlongPath(Vec3 point) const {
  if (empty()) return 0;
  float best = std::numeric_limits<float>::infinity();
  float at = 0;
  for (size_t i = 0; i + 1 < vertices_.size(); ++i) {
    const Vec3 a = vertices_[i], ab = vertices_[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec3 q = a + ab * t;
    const float d2 = glm::dot(point - q, point - q);
    if (d2 < best) {
      best = d2;
      at = cumulative_[i] + t * (cumulative_[i + 1] - cumulative_[i]);
    }
  }
  return at;
}

Vec3 Path::GetClosestPointOnPath(Vec3 point) const {
  // Stop matters here: the nearest distance may equal the full length, which Loop would map to 0,
  // the wrong end of an open path.
  return GetPointAtDistance(GetClosestDistanceAlongPath(point), EndOfPathInstruction::Stop);
}

}  // namespace engine
