#pragma once
// A tiny CPU rasteriser for the designer's plots: an RGB image with filled rectangles,
// thick lines, discs and a 5x7 pixel font, saved as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace topple {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

class Raster {
 public:
  Raster(int width, int height, Rgb background);
  int width() const { return width_; }
  int height() const { return height_; }

  // Coordinates are pixels from the top-left; everything is clipped to the image.
  void Pixel(int x, int y, Rgb c);
  Rgb At(int x, int y) const;
  void Rect(float x0, float y0, float x1, float y1, Rgb c);
  void Line(float x0, float y0, float x1, float y1, float thickness, Rgb c);
  // Every other `dash` pixels of the line.
  void DashedLine(float x0, float y0, float x1, float y1, float thickness, float dash, Rgb c);
  void Disc(float x, float y, float radius, Rgb c);
  // Upper-case letters, digits and a few signs; lower case is drawn as upper case. `scale`
  // pixels a font dot; returns the width drawn.
  int Text(int x, int y, const std::string& text, Rgb c, int scale = 2);
  static int TextWidth(const std::string& text, int scale = 2);

  bool SavePng(const std::string& path, std::string& error) const;

 private:
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

}  // namespace topple
