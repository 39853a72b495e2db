#include "ui/localisation.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/runtime/statics.h"
#include "shell/player_options.h"
#include "shell/settings_access.h"

namespace localisation {

namespace {

// One row a text: English, then Turkish. "{n}" stands for a number carried over as it is.
struct Row {
  const char* en;
  const char* tr;
};

const Row kTable[] = {
    // Menus and buttons.
    {"Play", "Oyna"},
    {"Start", "Başla"},
    {"Settings", "Ayarlar"},
    {"Close", "Kapat"},
    {"Level {n}", "Seviye {n}"},
    {"Paused", "Duraklatıldı"},
    {"Resume", "Devam"},
    {"Retry", "Tekrar"},
    {"Home", "Ana sayfa"},
    {"Try again?", "Tekrar dene?"},
    {"Try Again", "Yeniden dene"},
    {"Restart", "Yeniden başlat"},
    {"Next", "Sonraki"},
    {"Replay", "Tekrar oyna"},
    {"Levels", "Seviyeler"},
    {"Previous", "Önceki"},
    {"First level", "İlk seviye"},
    // Results.
    {"Level Completed!", "Seviye tamamlandı!"},
    {"Finish!", "Bitiş!"},
    {"yay, well done!", "yaşasın, aferin!"},
    {"Level Failed", "Seviye başarısız"},
    {"Toppled {n} / {n}", "Devrilen {n} / {n}"},
    {"Stack bonus +{n}", "Yığın bonusu +{n}"},
    {"Stack bonus +{n}   Score {n}", "Yığın bonusu +{n}   Puan {n}"},
    {"Stack bonus ...", "Yığın bonusu ..."},
    {"Best: -", "En iyi: -"},
    {"Best {n}", "En iyi {n}"},
    {"First result for this level!", "Bu seviyede ilk sonuç!"},
    {"New best!", "Yeni rekor!"},
    {"\u2605\u2605 at {n} left   \u2605\u2605\u2605 at {n} left", "\u2605\u2605 {n} kalanla   \u2605\u2605\u2605 {n} kalanla"},
    {"\u2605\u2605 at {n} points   \u2605\u2605\u2605 at {n} points", "\u2605\u2605 {n} puanla   \u2605\u2605\u2605 {n} puanla"},
    // Said once where the game's data cannot be kept (a browser without storage).
    {"Progress will not be kept: this browser does not let the game save its data.",
     "İlerleme kaydedilmeyecek: bu tarayıcı oyunun verilerini saklamasına izin vermiyor."},
    // In-run hints of a tutorial level.
    {"Let go to wait", "Beklemek için bırak"},
    {"Time it", "Zamanla"},
    {"Tap!", "Dokun!"},
    // Control hints.
    {"Drag to move", "Sürükleyerek ilerle"},
    {"Hold to run", "Koşmak için basılı tut"},
    {"Swipe to steer", "Kaydırarak yönlendir"},
    {"Slide to steer", "Sürerek yönlendir"},
    {"Tap to start", "Başlamak için dokun"},
    {"Pull and release", "Çek ve bırak"},
    // Level select and options.
    {"Choose a level", "Bir seviye seç"},
    {"More options", "Diğer ayarlar"},
    {"Options", "Seçenekler"},
    {"Fullscreen", "Tam ekran"},
    {"Reduced motion", "Az hareket"},
    {"Colour-blind assist", "Renk körlüğü desteği"},
    {"Tap to run and stop", "Dokunarak koş ve dur"},
    {"Vibration", "Titreşim"},
    {"Slower obstacles", "Yavaş engeller"},
    {"Style", "Görünüm"},
    {"Language", "Dil"},
    {"Text size", "Yazı boyutu"},
    {"On", "Açık"},
    {"Off", "Kapalı"},
    {"Runner", "Koşucu"},
    {"Race", "Yarış"},
    {"Casual", "Sakin"},
    {"System", "Sistem"},
    {"Style changes at the next start", "Görünüm bir sonraki açılışta değişir"},
    {"Music", "Müzik"},
    {"Sound", "Ses"},
    {"Pause", "Duraklat"},
    {"Level tools", "Seviye araçları"},
    {"Effects", "Efektler"},
    {"Ticks", "Tıkırtılar"},
    {"Run key", "Koşma tuşu"},
    {"Pause key", "Duraklatma tuşu"},
    {"Press a key", "Bir tuşa bas"},
    {"Space", "Boşluk"},
    {"That key already runs", "Bu tuş zaten koşturuyor"},
    {"That key already pauses", "Bu tuş zaten duraklatıyor"},
    {"That key moves the focus", "Bu tuş seçimi taşıyor"},
    {"That key goes back", "Bu tuş geri gider"},
    {"That key switches fullscreen", "Bu tuş tam ekranı açıp kapatıyor"},
    {"Gamepad: a face button runs, Start pauses", "Oyun kolu: ön tuşlar koşturur, Start duraklatır"},
    // Colour names shown by colour-blind assist (the gates' own labels are not these).
    {"Yellow", "Sarı"},
    {"Orange", "Turuncu"},
    {"Green", "Yeşil"},
    {"Blue", "Mavi"},
    {"Purple", "Mor"},
    {"Pink", "Pembe"},
    // Names that read the same in every language.
    {"Topple", "Topple"},
    {"Topple GP", "Topple GP"},
    {"English", "English"},
    {"Esc", "Esc"},
    {"Enter", "Enter"},
    {"Türkçe", "Türkçe"},
};

std::string& CommandLine() {
  static std::string code;
  return code;
}
const bool kReset = engine::OnResetStatics([] { CommandLine().clear(); });

// UTF-8 to code points and back; malformed bytes pass through as they are.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// The letters the two languages use beyond ASCII, lower and upper.
constexpr std::pair<char32_t, char32_t> kCases[] = {{U'ç', U'Ç'}, {U'ğ', U'Ğ'}, {U'ö', U'Ö'},
                                                    {U'ş', U'Ş'}, {U'ü', U'Ü'}};

char32_t UpperOf(char32_t c, Language l) {
  if (l == Language::Turkish && c == U'i') return U'İ';
  if (c == U'ı') return U'I';
  if (c < 0x80) return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
  for (auto [lo, up] : kCases)
    if (c == lo) return up;
  return c;
}

char32_t LowerOf(char32_t c, Language l) {
  if (c == U'İ') return U'i';
  if (l == Language::Turkish && c == U'I') return U'ı';
  if (c < 0x80) return static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  for (auto [lo, up] : kCases)
    if (c == up) return lo;
  return c;
}

std::string Lower(const std::string& text, Language l) {
  std::u32string s = Decode(text);
  for (char32_t& c : s) c = LowerOf(c, l);
  return Encode(s);
}

// Latin letters, the two languages' own included; shapes, digits and signs are not words.
bool HasLetter(const std::u32string& s) {
  return std::any_of(s.begin(), s.end(), [](char32_t c) {
    return (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
  });
}

// Digit runs taken out as "{n}".
std::string Pattern(const std::string& text, std::vector<std::string>& numbers) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      numbers.push_back(text.substr(i, j - i));
      out += "{n}";
      i = j;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

const char* In(const Row& row, Language l) { return l == Language::Turkish ? row.tr : row.en; }

// Each language's lower-cased patterns, to the row.
const std::map<std::string, size_t>& Index(Language l) {
  static const auto build = [](Language lang) {
    std::map<std::string, size_t> m;
    for (size_t i = 0; i < std::size(kTable); ++i) m.emplace(Lower(In(kTable[i], lang), lang), i);
    return m;
  };
  static const std::map<std::string, size_t> indexes[] = {build(Language::English), build(Language::Turkish)};
  return indexes[static_cast<int>(l)];
}

}  // namespace

const char* Code(Language l) { return l == Language::Turkish ? "tr" : "en"; }
const char* Name(Language l) { return l == Language::Turkish ? "Türkçe" : "English"; }

bool ParseLocale(const std::string& locale, Language& out) {
  std::string lang;
  for (char c : locale) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (Language l : kLanguages)
    if (lang == Code(l)) {
      out = l;
      return true;
    }
  return false;
}

Language SystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    Language l = Language::English;
    return ParseLocale(v, l) ? l : Language::English;
  }
  return Language::English;
}

void SetCommandLineLanguage(const std::string& code) {
  (void)kReset;
  CommandLine() = code;
}

int StoredLanguage() {
  if (!shell::HasSettingsKey(player_options::kLanguage)) return -1;
  const int v = shell::GetSettingsInt(player_options::kLanguage, -1);
  return v >= 0 && v < static_cast<int>(std::size(kLanguages)) ? v : -1;
}

void SetStoredLanguage(int language) {
  shell::SetSettingsInt(player_options::kLanguage,
                        language >= 0 && language < static_cast<int>(std::size(kLanguages)) ? language : -1);
}

Language Current() {
  if (const int stored = StoredLanguage(); stored >= 0) return static_cast<Language>(stored);
  Language l = Language::English;
  if (!CommandLine().empty() && ParseLocale(CommandLine(), l)) return l;
  return SystemLanguage();
}

std::string Upper(const std::string& text, Language l) {
  std::u32string s = Decode(text);
  for (char32_t& c : s) c = UpperOf(c, l);
  return Encode(s);
}

bool Translate(const std::string& text, Language language, std::string& out) {
  out = text;
  std::vector<std::string> numbers;
  const std::string pattern = Pattern(text, numbers);
  if (!HasLetter(Decode(pattern))) return false;
  for (Language from : kLanguages) {
    const auto& index = Index(from);
    auto it = index.find(Lower(pattern, from));
    if (it == index.end()) continue;
    std::string result;
    size_t n = 0;
    const std::string to = In(kTable[it->second], language);
    for (size_t i = 0; i < to.size();) {
      if (to.compare(i, 3, "{n}") == 0) {
        result += n < numbers.size() ? numbers[n++] : "";
        i += 3;
      } else {
        result.push_back(to[i++]);
      }
    }
    // A text written in capitals stays in capitals.
    const bool capitals = Upper(text, from) == text && Lower(text, from) != text;
    out = capitals ? Upper(result, language) : result;
    return true;
  }
  return false;
}

bool HasWords(const std::string& text) { return HasLetter(Decode(text)); }

std::vector<std::string> Sources() {
  std::vector<std::string> out;
  for (const Row& r : kTable) out.emplace_back(r.en);
  return out;
}

}  // namespace localisation

