#pragma once
// TrueType text without GL: UTF-8 decoding, glyph metrics, a lazily filled signed-distance
// atlas and line layout. The renderer uploads the atlas; tests can lay text out headless.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::render {

// Code points of a UTF-8 string; malformed or truncated sequences become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

enum class HAlign { Left, Center, Right };

// One glyph quad of a layout. Coordinates are in em units (1 = the font size), x right,
// y down from the top of the text block; uv are atlas coordinates in [0, 1].
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  float width = 0;   // widest line, em units
  float height = 0;  // lines x line height, em units
  int lines = 0;
};

// A single-channel glyph atlas (kSize squared, row 0 at v = 0) that several fonts may
// share, so all text of a frame draws from one texture.
struct GlyphAtlas {
  static constexpr int kSize = 1024;
  GlyphAtlas() : pixels(static_cast<size_t>(kSize) * kSize, 0) {}
  std::vector<uint8_t> pixels;
  uint64_t version = 1;  // bumped when glyphs are added
  bool full = false;
  // Reserves a w x h cell; false when the atlas has no room left.
  bool Pack(int w, int h, int& x, int& y);
  // Rows [y0, y1) written since the last call (y0 >= y1: none), so an upload can send just
  // those; clears the record.
  void TakeDirtyRows(int& y0, int& y1) {
    y0 = dirtyY0_;
    y1 = dirtyY1_;
    dirtyY0_ = kSize;
    dirtyY1_ = 0;
  }
  void MarkDirty(int y0, int y1) {
    if (y0 < dirtyY0_) dirtyY0_ = y0;
    if (y1 > dirtyY1_) dirtyY1_ = y1;
  }

 private:
  int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
  int dirtyY0_ = 0, dirtyY1_ = kSize;  // all of it, until first sent
};

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr int kAtlasSize = GlyphAtlas::kSize;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads a TrueType file. On failure logs one error naming the file and keeps the font
  // empty (layouts come back empty, nothing crashes). Glyphs go into `atlas` when given
  // (shared with other fonts), otherwise into an atlas of the font's own.
  bool Load(const std::string& path = kDefaultPath, std::shared_ptr<GlyphAtlas> atlas = nullptr);
  bool loaded() const { return !data_.empty(); }
  const std::string& path() const { return path_; }
  // Reads `path`, the same face with more characters (the browser's fuller copy, which
  // comes after the first frame), in place of the font's data: glyphs already baked keep
  // their place in the atlas, characters that were missing are looked up again. When the
  // file does not load (logged), the font stays as it was.
  bool Reload(const std::string& path);
  // Bumped by every Reload, so what remembers a layout knows it may have changed.
  uint64_t generation() const { return generation_; }

  // Distance between baselines, in em units.
  float lineHeight() const { return lineHeight_; }
  float ascent() const { return ascent_; }  // em units above the baseline

  // Lays out UTF-8 text. wrapWidth > 0 (em units) breaks lines at spaces (and inside words
  // that do not fit alone); '\n' always breaks. Missing glyphs fall back to '?'.
  // lineSpacing multiplies the distance between baselines.
  TextLayout Layout(std::string_view text, HAlign align = HAlign::Left, float wrapWidth = 0, float lineSpacing = 1);
  // Width of one line of text in em units (no wrapping, '\n' ignored).
  float MeasureLine(std::string_view text);
  // Whether the font has a real glyph for this code point.
  bool HasGlyph(char32_t cp) const;
  // Bakes the glyphs of code points [first, last) that are not baked yet, as a layout
  // would, so a later one finds them ready (a start spread over frames bakes a few a step).
  void Bake(char32_t first, char32_t last);

  // The atlas the glyphs live in (its version tells when the GPU copy is stale).
  const std::vector<uint8_t>& atlas() const { return Atlas().pixels; }
  uint64_t atlasVersion() const { return Atlas().version; }
  const std::shared_ptr<GlyphAtlas>& sharedAtlas() const {
    Atlas();
    return atlas_;
  }
  // Signed-distance spread of the atlas in em units (the shader's smoothing uses it).
  float distanceRange() const;

 private:
  struct Glyph {
    int index = 0;
    float advance = 0;              // em units
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // em box relative to pen/baseline, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool visible = false;
  };
  const Glyph& GetGlyph(char32_t cp);
  // Reads and checks a TrueType file (errors logged); the stbtt offset, or -1.
  static int ReadFace(const std::string& path, std::vector<unsigned char>& bytes);
  void TakeFace(std::vector<unsigned char> bytes, int offset);

  std::vector<unsigned char> data_;
  void* info_ = nullptr;  // stbtt_fontinfo
  std::string path_;
  uint64_t generation_ = 0;
  float emScale_ = 0;     // font units -> em
  float bakeScale_ = 0;   // font units -> atlas pixels
  float lineHeight_ = 1.2f, ascent_ = 0.9f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  // The font's own atlas is made on first use: one given a shared atlas never makes it
  // (a megabyte to clear, a good part of a browser's start).
  GlyphAtlas& Atlas() const {
    if (!atlas_) atlas_ = std::make_shared<GlyphAtlas>();
    return *atlas_;
  }
  mutable std::shared_ptr<GlyphAtlas> atlas_;
};

}  // namespace engine::render
