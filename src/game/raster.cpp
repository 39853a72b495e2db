/*
 * Draws shapes and text into a plain RGB buffer, three bytes a pixel with no padding between rows,
 * and saves it as a PNG. The shapes build on one another: dashes and discs are lines, and glyph
 * cells are rectangles. All of them end in Pixel, which drops whatever falls outside the picture,
 * so callers need not clip. Nothing is blended, so what is drawn later covers what was there.
 */
#include "game/raster.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/render/png.h"

namespace topple {

namespace {

// 5x7 glyphs, one row a byte, the high five bits of the low byte from left to right.
struct Glyph {
  char c;
  // Bit 4 is the left column and bit 0 the right one, so a row of 16 would light the leftmost
  // pixel alone.
  uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},     {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},    {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},      {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},     {'K', {17, 18, 20, 24, 20, 18, 17}},
    {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
    {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 17, 10, 4, 4, 4}},    {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {',', {0, 0, 0, 0, 12, 4, 8}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'+', {0, 4, 4, 31, 4, 4, 0}},       {':', {0, 12, 12, 0, 12, 12, 0}},   {'/', {1, 1, 2, 4, 8, 16, 16}},
    {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},       {'%', {24, 25, 2, 4, 8, 19, 3}},
    {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'=', {0, 0, 31, 0, 31, 0, 0}},     {'!', {4, 4, 4, 4, 4, 0, 4}},
};

// Lower case is drawn with the capital's glyph. The cast matters because toupper is undefined for
// negative char values. Null means there is no glyph, as for a space.
const Glyph* Find(char c) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs)
    if (g.c == up) return &g;
  return nullptr;
}

constexpr int kAdvance = 6;  // glyph width and a column between glyphs

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty. The factors are widened before
// multiplying, so a large picture does not overflow int.
Raster::Raster(int width, int height, Rgb background)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  rgb_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  for (size_t i = 0; i < rgb_.size(); i += 3) {
    rgb_[i] = background.r;
    rgb_[i + 1] = background.g;
    rgb_[i + 2] = background.b;
  }
}

void Raster::Pixel(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In a picture 100 wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 3 = 609.
  uint8_t* p = &rgb_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

Rgb Raster::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const uint8_t* p = &rgb_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
  return {p[0], p[1], p[2]};
}

// Corners may come in either order. A pixel touched in part is filled whole: 1.2 to 3.5 fills
// columns 1, 2 and 3. The far edge is exclusive, so 2 to 5 fills 2, 3 and 4, and rectangles
// sharing a whole-number edge do not overlap.
void Raster::Rect(float x0, float y0, float x1, float y1, Rgb c) {
  const int ax = static_cast<int>(std::floor(std::min(x0, x1))), bx = static_cast<int>(std::ceil(std::max(x0, x1)));
  const int ay = static_cast<int>(std::floor(std::min(y0, y1))), by = static_cast<int>(std::ceil(std::max(y0, y1)));
  for (int y = std::max(0, ay); y < std::min(height_, by); ++y)
    for (int x = std::max(0, ax); x < std::min(width_, bx); ++x) Pixel(x, y, c);
}

void Raster::Line(float x0, float y0, float x1, float y1, float thickness, Rgb c) {
  // Every pixel whose centre lies within half the thickness of the segment.
  const float r = std::max(0.5f, thickness / 2);
  const int ax = static_cast<int>(std::floor(std::min(x0, x1) - r)), bx = static_cast<int>(std::ceil(std::max(x0, x1) + r));
  const int ay = static_cast<int>(std::floor(std::min(y0, y1) - r)), by = static_cast<int>(std::ceil(std::max(y0, y1) + r));
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = std::max(0, ay); y <= std::min(height_ - 1, by); ++y)
    for (int x = std::max(0, ax); x <= std::min(width_ - 1, bx); ++x) {
      const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
      // How far along the segment the nearest point lies, from 0 to 1. For a line from (0, 0) to
      // (10, 0), pixel (12, 0) gives 1.25, clamped to 1, so its distance is taken from the end
      // point. This rounds the ends, and a segment of no length becomes a disc.
      const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
      const float ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= r * r) Pixel(x, y, c);
    }
}

void Raster::DashedLine(float x0, float y0, float x1, float y1, float thickness, float dash, Rgb c) {
  const float len = std::hypot(x1 - x0, y1 - y0);
  // A dash of zero would keep the loop below from advancing.
  if (len <= 0 || dash <= 0) return Line(x0, y0, x1, y1, thickness, c);
  // Dash and gap are equally long: a length of 25 with dash 10 draws 0 to 10 and 20 to 25. The
  // round ends reach half the thickness into each gap.
  for (float s = 0; s < len; s += 2 * dash) {
    const float e = std::min(len, s + dash);
    Line(x0 + (x1 - x0) * s / len, y0 + (y1 - y0) * s / len, x0 + (x1 - x0) * e / len, y0 + (y1 - y0) * e / len,
         thickness, c);
  }
}

void Raster::Disc(float x, float y, float radius, Rgb c) { Line(x, y, x, y, 2 * radius, c); }

// The point x, y is the top left corner of the first glyph, and the result is the width advanced.
int Raster::Text(int x, int y, const std::string& text, Rgb c, int scale) {
  int cx = x;
  for (char ch : text) {
    if (const Glyph* g = Find(ch))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row] >> (4 - col) & 1)
            Rect(static_cast<float>(cx + col * scale), static_cast<float>(y + row * scale),
                 static_cast<float>(cx + (col + 1) * scale), static_cast<float>(y + (row + 1) * scale), c);
    // A character without a glyph still takes its cell, which stays blank.
    cx += kAdvance * scale;
  }
  return cx - x;
}

// Matches what Text returns, the blank last column included: three characters at scale 2 give 3 *
// 6 * 2 = 36. It counts bytes, so a UTF-8 character of two bytes takes two cells.
int Raster::TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * kAdvance * scale; }

bool Raster::SavePng(const std::string& path, std::string& error) const {
  return engine::render::WritePng(path, "plot", width_, height_, 3, rgb_.data(), width_ * 3, error) ==
         engine::OutputOpen::Ok;
}

}  // namespace topple
