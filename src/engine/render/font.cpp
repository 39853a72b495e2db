/*
 * Turns UTF-8 text into positioned glyph quads, baking a character's signed-distance image into an
 * atlas the first time it is needed. Loading checks a font file, then adopts its data and scales.
 * Layout and measuring decode the text and ask GetGlyph for the code points, which answers from a
 * per-font cache or renders, packs and records a new cell. Cached glyphs hold em-unit boxes and
 * atlas coordinates, so one bake serves any text size. Atlas cells are not freed, even when a font
 * is loaded again. GetGlyph needs a loaded font, so its callers test loaded() first.
 */
#include "engine/render/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/io/data_file.h"
#include "engine/runtime/log.h"

namespace engine::render {

namespace {
// Glyphs are baked at this many atlas pixels per em; signed distances make them scale
// cleanly from small world labels up to full-screen titles.
constexpr float kBakePx = 48;
constexpr int kPadding = 6;
constexpr unsigned char kOnEdge = 128;
// One atlas pixel of distance is worth 128 / 6, about 21.3, so the stored value falls from 128 on
// the outline to 0 at 6 pixels outside it, just where the padding ends.
constexpr float kDistScale = 128.0f / kPadding;

stbtt_fontinfo* Info(void* p) { return static_cast<stbtt_fontinfo*>(p); }
}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char c = byte(i);
    int extra;
    char32_t cp;
    if (c < 0x80) { out.push_back(c); ++i; continue; }
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { out.push_back(0xFFFD); ++i; continue; }
    size_t k = 1;
    // Example: E2 82 AC starts with cp = 2, which becomes 0x82 and then 0x20AC, the euro sign.
    for (; k <= static_cast<size_t>(extra); ++k) {
      if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) break;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (k <= static_cast<size_t>(extra)) {  // truncated: resync on the byte that broke it
      out.push_back(0xFFFD);
      // k counts the lead byte and the good continuation bytes, so E2 41 gives U+FFFD and then a
      // normal 'A'.
      i += k;
      continue;
    }
    // Smallest value each length may encode, indexed by extra bytes: C0 80 decodes to 0, below
    // 0x80, and is rejected as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    bool bad = cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF);
    out.push_back(bad ? 0xFFFD : cp);
    i += k;
  }
  return out;
}

Font::Font() : info_(new stbtt_fontinfo{}) {}
Font::~Font() { delete Info(info_); }

int Font::ReadFace(const std::string& path, std::vector<unsigned char>& bytes) {
  // A regular file only, read without blocking (a FIFO in the assets must not hang the start).
  std::string text, why;
  if (ReadDataFile(path, size_t(64) << 20, text, why) != DataFileStatus::Ok) {
    Log::Error("font: cannot open \"" + path + "\"" + (why.empty() ? "" : " (" + why + ")") + ": text will not be drawn");
    return -1;
  }
  bytes.assign(text.begin(), text.end());
  // The check uses a local stbtt_fontinfo, so a bad file cannot disturb the face in use during
  // Reload.
  stbtt_fontinfo probe{};
  int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&probe, bytes.data(), offset)) {
    Log::Error("font: \"" + path + "\" is not a TrueType font: text will not be drawn");
    return -1;
  }
  return offset;
}

void Font::TakeFace(std::vector<unsigned char> bytes, int offset) {
  data_ = std::move(bytes);
  // stbtt keeps a pointer into the data.
  stbtt_InitFont(Info(info_), data_.data(), offset);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(Info(info_), &asc, &desc, &gap);
  // Example: at 2048 font units per em, an advance of 1024 becomes 0.5 em.
  emScale_ = stbtt_ScaleForMappingEmToPixels(Info(info_), 1);
  bakeScale_ = stbtt_ScaleForMappingEmToPixels(Info(info_), kBakePx);
  ascent_ = asc * emScale_;
  // desc is negative for a face that reaches below the baseline, so subtracting it adds to the
  // height.
  lineHeight_ = (asc - desc + gap) * emScale_;
}

bool Font::Load(const std::string& path, std::shared_ptr<GlyphAtlas> atlas) {
  // Cleared before reading, so a failed load leaves loaded() false.
  data_.clear();
  glyphs_.clear();
  path_ = path;
  // Without an atlas argument the font keeps the one it already has, if any.
  if (atlas) atlas_ = std::move(atlas);
  std::vector<unsigned char> bytes;
  const int offset = ReadFace(path, bytes);
  if (offset < 0) return false;
  TakeFace(std::move(bytes), offset);
  // Glyphs are baked when first laid out: baking the whole printable range up front was a
  // third of the start-up, for characters most runs never show.
  return true;
}

bool Font::Reload(const std::string& path) {
  std::vector<unsigned char> bytes;
  const int offset = ReadFace(path, bytes);
  if (offset < 0) return false;
  // Characters the old data lacked stood in as '?': forgotten, so their next layout bakes
  // the real glyph. The rest keep their cells; only their index (for kerning) is renewed.
  std::vector<char32_t> missing;
  // Must run before TakeFace, while info_ still describes the old data.
  if (loaded()) {
    for (const auto& [cp, glyph] : glyphs_)
      if (stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp)) == 0) missing.push_back(cp);
  } else {
    glyphs_.clear();
  }
  TakeFace(std::move(bytes), offset);
  path_ = path;
  for (char32_t cp : missing) glyphs_.erase(cp);
  for (auto& [cp, glyph] : glyphs_) glyph.index = stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp));
  ++generation_;
  return true;
}

float Font::distanceRange() const { return kPadding / kBakePx; }

bool Font::HasGlyph(char32_t cp) const {
  return loaded() && stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp)) != 0;
}

void Font::Bake(char32_t first, char32_t last) {
  if (!loaded()) return;
  for (char32_t cp = first; cp < last; ++cp) GetGlyph(cp);
}

// Fills shelves from left to right with a one-pixel gap between cells. After a 30 x 40 cell at (0,
// 0) the next one starts at x = 31, and the next shelf at y = 41 unless a taller cell joined the
// first.
bool GlyphAtlas::Pack(int w, int h, int& x, int& y) {
  if (w > kSize || h > kSize) return false;
  if (shelfX_ + w > kSize) {
    shelfY_ += shelfH_ + 1;
    shelfX_ = 0;
    shelfH_ = 0;
  }
  if (shelfY_ + h > kSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

const Font::Glyph& Font::GetGlyph(char32_t cp) {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  g.index = stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp));
  // A missing character stores a copy of the '?' entry under its own key, so the fallback is
  // resolved once. '?' itself is excluded, or the recursion would not end; codes up to 32 keep
  // their own metrics instead of showing a '?'.
  if (g.index == 0 && cp != U'?' && cp > 32) return glyphs_[cp] = GetGlyph(U'?');
  int adv, lsb;
  stbtt_GetGlyphHMetrics(Info(info_), g.index, &adv, &lsb);
  g.advance = adv * emScale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  GlyphAtlas& atlas = Atlas();
  // With a full atlas the advance is still stored, so undrawn characters keep their space. stbtt
  // also returns null for a glyph without an outline, such as a space.
  unsigned char* sdf = atlas.full ? nullptr
                                  : stbtt_GetGlyphSDF(Info(info_), bakeScale_, g.index, kPadding, kOnEdge,
                                                      kDistScale, &w, &h, &xoff, &yoff);
  if (sdf) {
    int ax, ay;
    if (atlas.Pack(w, h, ax, ay)) {
      for (int row = 0; row < h; ++row)
        std::memcpy(&atlas.pixels[static_cast<size_t>(ay + row) * kAtlasSize + ax], sdf + row * w, static_cast<size_t>(w));
      atlas.MarkDirty(ay, ay + h);
      g.visible = true;
      g.x0 = xoff / kBakePx;
      g.y0 = yoff / kBakePx;
      g.x1 = (xoff + w) / kBakePx;
      g.y1 = (yoff + h) / kBakePx;
      g.u0 = static_cast<float>(ax) / kAtlasSize;
      g.v0 = static_cast<float>(ay) / kAtlasSize;
      g.u1 = static_cast<float>(ax + w) / kAtlasSize;
      g.v1 = static_cast<float>(ay + h) / kAtlasSize;
      ++atlas.version;
    } else {
      atlas.full = true;
      Log::Warning("font: glyph atlas is full; further new characters are not drawn");
    }
    stbtt_FreeSDF(sdf, nullptr);
  }
  return glyphs_[cp] = g;
}

float Font::MeasureLine(std::string_view text) {
  if (!loaded()) return 0;
  std::u32string cps = DecodeUtf8(text);
  float w = 0;
  int prev = -1;
  for (char32_t c : cps) {
    if (c == U'\n') continue;
    const Glyph& g = GetGlyph(c);
    if (prev >= 0) w += stbtt_GetGlyphKernAdvance(Info(info_), prev, g.index) * emScale_;
    w += g.advance;
    prev = g.index;
  }
  return w;
}

TextLayout Font::Layout(std::string_view text, HAlign align, float wrapWidth, float lineSpacing) {
  TextLayout out;
  if (!loaded()) return out;
  std::u32string cps = DecodeUtf8(text);

  auto width = [&](const std::u32string& line) {
    float w = 0;
    int prev = -1;
    for (char32_t c : line) {
      const Glyph& g = GetGlyph(c);
      if (prev >= 0) w += stbtt_GetGlyphKernAdvance(Info(info_), prev, g.index) * emScale_;
      w += g.advance;
      prev = g.index;
    }
    return w;
  };

  std::vector<std::u32string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = cps.find(U'\n', start);
    std::u32string para = cps.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    if (wrapWidth <= 0) {
      lines.push_back(para);
    } else {
      std::u32string current;
      size_t i = 0;
      while (i <= para.size()) {
        size_t sp = para.find(U' ', i);
        std::u32string word = para.substr(i, sp == std::u32string::npos ? std::u32string::npos : sp - i);
        // One past the end stops the loop, as i == para.size() still runs a pass.
        i = sp == std::u32string::npos ? para.size() + 1 : sp + 1;
        // Empty words come from leading, trailing or repeated spaces, which wrapped text therefore
        // drops.
        if (word.empty()) continue;
        std::u32string candidate = current.empty() ? word : current + U' ' + word;
        if (width(candidate) <= wrapWidth) {
          current = candidate;
          continue;
        }
        if (!current.empty()) lines.push_back(current);
        current = word;
        // A word wider than the box alone breaks between characters.
        while (current.size() > 1 && width(current) > wrapWidth) {
          // At least one character goes on each line, so the loop ends even when wrapWidth is
          // narrower than a glyph.
          size_t fit = 1;
          while (fit + 1 < current.size() && width(current.substr(0, fit + 1)) <= wrapWidth) ++fit;
          lines.push_back(current.substr(0, fit));
          current = current.substr(fit);
        }
      }
      // An empty paragraph still gives one line, which keeps blank lines.
      lines.push_back(current);
    }
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }

  std::vector<float> widths;
  for (auto& l : lines) widths.push_back(width(l));
  out.width = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  out.lines = static_cast<int>(lines.size());
  const float step = lineHeight_ * (lineSpacing > 0 ? lineSpacing : 1);
  // Spacing applies between baselines only: 3 lines of height 1.2 with spacing 1.5 take 2 x 1.8 +
  // 1.2 = 4.8 em.
  out.height = out.lines > 0 ? (out.lines - 1) * step + lineHeight_ : 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    // Lines align within the widest line, not wrapWidth: with widths 5 and 3, the short one starts
    // at 1 when centred and at 2 when right-aligned.
    float pen = align == HAlign::Left ? 0 : align == HAlign::Center ? (out.width - widths[li]) * 0.5f
                                                                    : out.width - widths[li];
    float baseline = ascent_ + static_cast<float>(li) * step;
    int prev = -1;
    for (char32_t c : lines[li]) {
      const Glyph& g = GetGlyph(c);
      if (prev >= 0) pen += stbtt_GetGlyphKernAdvance(Info(info_), prev, g.index) * emScale_;
      if (g.visible)
        out.quads.push_back({pen + g.x0, baseline + g.y0, pen + g.x1, baseline + g.y1, g.u0, g.v0, g.u1, g.v1});
      pen += g.advance;
      prev = g.index;
    }
  }
  return out;
}

}  // namespace engine::render
