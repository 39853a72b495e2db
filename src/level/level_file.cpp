#include "level/level_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/runtime/text.h"
#include "engine/io/data_file.h"
#include "engine/runtime/log.h"
#include "engine/path/path.h"

namespace topple {

GateColor NextColor(GateColor color) {
  return static_cast<GateColor>((static_cast<int>(color) + 1) % (static_cast<int>(GateColor::Pink) + 1));
}

namespace {
using nlohmann::json;

// Thrown inside the parser with the field's JSON pointer; turned into the result's error.
struct FieldError {
  std::string pointer, reason;
};

[[noreturn]] void Fail(const std::string& pointer, const std::string& reason) { throw FieldError{pointer, reason}; }

// Numbers in messages: as short as they read ("0.05", "20000", "1e+39").
std::string Text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Escape(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string Child(const std::string& at, const std::string& key) { return at + "/" + Escape(key); }
std::string Child(const std::string& at, size_t index) { return at + "/" + std::to_string(index); }

// Edit distance, to suggest the field a misspelt key was meant to be.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Refuses any key of `obj` that is not one of `known`: a misspelt optional field would
// otherwise be dropped without a word.
void KnownKeys(const json& obj, const std::string& at, std::initializer_list<const char*> known, const char* what) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(known.begin(), known.end(), key) != known.end()) continue;
    const char* best = nullptr;
    size_t bestDistance = 3;  // suggest only near misses
    for (const char* k : known) {
      const size_t d = EditDistance(key, k);
      if (d < bestDistance) bestDistance = d, best = k;
    }
    if (best) Fail(Child(at, key), "unknown field in " + std::string(what) + "; did you mean " + Quoted(best) + "?");
    std::string list;
    for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + k;
    Fail(Child(at, key), "unknown field in " + std::string(what) + " (its fields: " + list + ")");
  }
}

void RequireObject(const json& v, const std::string& at, const char* what) {
  if (!v.is_object()) Fail(at, std::string("must be an object (") + what + ")");
}

const json* Member(const json& obj, const char* key, const std::string& at, bool required) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(Child(at, key), "is missing");
    return nullptr;
  }
  return &*it;
}

// Parse overflow is caught by the parser, so every number here is finite; ranges are checked
// in double, before anything narrows to float.
double CheckedNumber(const json& v, const std::string& at, double lo, double hi) {
  if (!v.is_number()) Fail(at, "must be a number");
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) Fail(at, "must be between " + Text(lo) + " and " + Text(hi) + " (is " + Text(d) + ")");
  return d;
}

float Number(const json& obj, const char* key, const std::string& at, std::optional<float> def, double lo,
             double hi) {
  const json* v = Member(obj, key, at, !def.has_value());
  if (!v) return *def;
  return static_cast<float>(CheckedNumber(*v, Child(at, key), lo, hi));
}

int Integer(const json& obj, const char* key, const std::string& at, int lo, int hi) {
  const json* v = Member(obj, key, at, true);
  const std::string field = Child(at, key);
  if (!v->is_number_integer()) Fail(field, "must be a whole number");
  return static_cast<int>(CheckedNumber(*v, field, lo, hi));
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <class E, size_t N>
E Choice(const json& v, const std::string& at, const std::pair<const char*, E> (&names)[N]) {
  std::string expected;
  for (auto& n : names) expected += std::string(expected.empty() ? "" : ", ") + n.first;
  if (!v.is_string()) Fail(at, "must be one of " + expected);
  const std::string given = v.get<std::string>();
  for (auto& n : names)
    if (given == n.first) return n.second;
  // Names are case-sensitive; "add" for "Add" is the likeliest slip.
  for (auto& n : names)
    if (SameIgnoringCase(given, n.first))
      Fail(at, "unknown value " + Quoted(given) + "; did you mean " + Quoted(n.first) + "? (names are case-sensitive)");
  Fail(at, "unknown value " + Quoted(given) + " (expected " + expected + ")");
}

constexpr std::pair<const char*, GateOp> kOps[] = {
    {"Add", GateOp::Add}, {"Subtract", GateOp::Subtract}, {"Multiply", GateOp::Multiply}, {"Divide", GateOp::Divide}};
constexpr std::pair<const char*, GateColor> kColors[] = {{"Yellow", GateColor::Yellow}, {"Orange", GateColor::Orange},
                                                         {"Green", GateColor::Green},   {"Blue", GateColor::Blue},
                                                         {"Purple", GateColor::Purple}, {"Pink", GateColor::Pink}};
constexpr std::pair<const char*, ObstacleKind> kKinds[] = {
    {"swing", ObstacleKind::Swing}, {"slide", ObstacleKind::Slide}, {"block", ObstacleKind::Block}};

engine::Vec3 Point(const json& v, const std::string& at, double bound) {
  if (!v.is_array() || v.size() != 3) Fail(at, "must be [x, y, z]");
  engine::Vec3 p;
  for (size_t i = 0; i < 3; ++i) {
    if (!v[i].is_number()) Fail(at, "must be [x, y, z]");
    p[static_cast<int>(i)] = static_cast<float>(CheckedNumber(v[i], Child(at, i), -bound, bound));
  }
  return p;
}

const json& List(const json& obj, const char* key, const std::string& at, bool required, size_t max,
                 const char* items) {
  static const json kEmpty = json::array();
  const json* v = Member(obj, key, at, required);
  if (!v) return kEmpty;
  if (!v->is_array()) Fail(Child(at, key), "must be a list");
  if (v->size() > max)
    Fail(Child(at, key), "has " + std::to_string(v->size()) + " " + items + ", at most " + std::to_string(max));
  return *v;
}

// "side": "left" or "right" (default right) for the door beside the centre line.
float Side(const json& obj, const std::string& at) {
  const json* v = Member(obj, "side", at, false);
  if (!v) return 1;
  if (v->is_string() && v->get<std::string>() == "left") return -1;
  if (v->is_string() && v->get<std::string>() == "right") return 1;
  for (const char* name : {"left", "right"})
    if (v->is_string() && SameIgnoringCase(v->get<std::string>(), name))
      Fail(Child(at, "side"), "unknown value " + Quoted(v->get<std::string>()) + "; did you mean " + Quoted(name) +
                                  "? (names are case-sensitive)");
  Fail(Child(at, "side"), "must be \"left\" or \"right\"");
}

GateSide ParseDoor(const json& v, const std::string& at) {
  GateSide s;
  s.op = Choice(*Member(v, "op", at, true), Child(at, "op"), kOps);
  s.count = Integer(v, "count", at, 0, kMaxGateCount);
  // Dividing by 0 means nothing; the door would leave the stack as it is.
  if (s.op == GateOp::Divide && s.count < 1) Fail(Child(at, "count"), "a Divide door needs a count of at least 1");
  return s;
}

// A distance along the path, which the path must reach.
float Distance(const json& obj, const char* key, const std::string& at, float pathLength) {
  const float d = Number(obj, key, at, std::nullopt, 0, kMaxPathLength);
  if (d > pathLength)
    Fail(Child(at, key), "is " + Text(d) + ", beyond the end of the path (" + Text(pathLength) + " units long)");
  return d;
}

// The path's control points and its length as the track will be built.
float ParsePath(const json& path, LevelData& d) {
  RequireObject(path, "/path", "with points, and optionally closed and width");
  KnownKeys(path, "/path", {"points", "closed", "width"}, "the path");
  const json& pts = List(path, "points", "/path", true, kMaxPathPoints, "points");
  if (pts.size() < 2) Fail("/path/points", "needs at least 2 points");
  for (size_t i = 0; i < pts.size(); ++i) d.path.push_back(Point(pts[i], Child("/path/points", i), kMaxCoordinate));
  if (const json* c = Member(path, "closed", "/path", false)) {
    if (!c->is_boolean()) Fail("/path/closed", "must be true or false");
    d.closed = c->get<bool>();
  }
  d.trackWidth = Number(path, "width", "/path", 10.0f, 2, 100);
  // The polyline through the points is no longer than the curve; refusing a long one here
  // keeps a huge path from being sampled at all.
  double polyline = 0;
  for (size_t i = 1; i < d.path.size(); ++i) polyline += glm::distance(glm::dvec3(d.path[i - 1]), glm::dvec3(d.path[i]));
  if (d.closed) polyline += glm::distance(glm::dvec3(d.path.back()), glm::dvec3(d.path.front()));
  const float length = polyline > kMaxPathLength ? static_cast<float>(polyline) : engine::Path(d.path, d.closed).length();
  if (!(length > 0)) Fail("/path/points", "the points all lie in one place: the path has no length");
  if (length > kMaxPathLength)
    Fail("/path/points", "the path is " + Text(length) + " units long, at most " + Text(kMaxPathLength));
  return length;
}

// How often a runner can meet a row's doors: once for a still row. A runner waiting inside a
// swinging row meets a door each time the swing brings one under it, until the row switches
// off (0.5 s after the first contact); each leg of the swing can bring both doors across.
int RowEntries(const GateRow& g) {
  constexpr double kRowClearSeconds = 0.5;
  return g.swingX == 0 ? 1 : 1 + 2 * static_cast<int>(std::ceil(kRowClearSeconds / g.swingDuration));
}

// The most dominoes the level can make exist at once: start with startDominoes and take, at
// every gate in track order, the door that helps most, as often as the row can be met, never
// laying a domino nor hitting anything. Laid and knocked-off dominoes stay built (the pool
// reuses them), so what counts is every domino ever added; the stack only bounds what a
// Multiply adds.
void CheckReachableStack(const LevelData& d) {
  std::vector<size_t> order(d.gates.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return d.gates[a].at < d.gates[b].at; });
  double stack = d.startDominoes, built = d.startDominoes;
  for (size_t i : order) {
    const GateRow& g = d.gates[i];
    const int entries = RowEntries(g);
    for (int entry = 0; entry < entries; ++entry) {
      double bestStack = -1, bestGain = 0;
      const char* bestDoor = "";
      auto consider = [&](const GateSide& door, const char* pointer) {
        double next = stack, gain = 0;
        switch (door.op) {
          case GateOp::Add: next = stack + door.count, gain = door.count; break;
          case GateOp::Subtract: next = std::max(0.0, stack - door.count); break;
          case GateOp::Multiply:
            if (door.count >= 1) next = stack * door.count, gain = stack * (door.count - 1);
            break;
          case GateOp::Divide: next = std::floor(stack / door.count); break;
        }
        if (next > bestStack) bestStack = next, bestGain = gain, bestDoor = pointer;
      };
      consider(g.door, "");
      if (g.beside) consider(*g.beside, "/beside");
      stack = bestStack;
      built += bestGain;
      if (built > kMaxDominoes)
        Fail(Child("/gates", i) + bestDoor + "/count",
             "this door can bring the level to " + std::to_string(static_cast<long long>(built)) +
                 " dominoes (best case from " + std::to_string(d.startDominoes) +
                 " startDominoes through every gate up to here" +
                 (entries > 1 ? ", this swinging row met " + std::to_string(entries) + " times" : "") +
                 "), at most " + std::to_string(kMaxDominoes));
    }
  }
}

constexpr std::pair<const char*, LevelType> kTypes[] = {
    {"Normal", LevelType::Normal}, {"Bonus", LevelType::Bonus}, {"Tutorial", LevelType::Tutorial}};
constexpr std::pair<const char*, game_progress::StarRule::By> kStarsBy[] = {
    {"left", game_progress::StarRule::By::Left}, {"score", game_progress::StarRule::By::Score}};

// "stars": what two and three stars take, on what is left or on the score.
game_progress::StarRule ParseStars(const json& v) {
  RequireObject(v, "/stars", "with by, two and three");
  KnownKeys(v, "/stars", {"by", "two", "three"}, "the stars");
  game_progress::StarRule r;
  if (const json* by = Member(v, "by", "/stars", false)) r.by = Choice(*by, "/stars/by", kStarsBy);
  const int most = r.by == game_progress::StarRule::By::Score ? kMaxStarScore : kMaxStarLeft;
  r.two = Integer(v, "two", "/stars", 1, most);
  r.three = Integer(v, "three", "/stars", 1, most);
  if (r.three <= r.two)
    Fail("/stars/three", "must be more than two (" + std::to_string(r.two) + "), is " + std::to_string(r.three));
  return r;
}

// The level's own fields beside its pieces: the editor's schema, the kind, the stars.
void ParseTraits(const json& j, LevelData& d) {
  if (const json* schema = Member(j, "$schema", "", false))
    if (!schema->is_string()) Fail("/$schema", "must be a text (the schema's address, for editors)");
  if (const json* type = Member(j, "type", "", false)) d.type = Choice(*type, "/type", kTypes);
  if (const json* stars = Member(j, "stars", "", false)) d.stars = ParseStars(*stars);
  if (const json* isLong = Member(j, "long", "", false)) {
    if (!isLong->is_boolean()) Fail("/long", "must be true or false");
    d.isLong = isLong->get<bool>();
  }
}

GateRow ParseGateRow(const json& row, const std::string& at, float length) {
  RequireObject(row, at, "a gate");
  KnownKeys(row, at, {"at", "op", "count", "beside", "side", "swingX", "swingDuration"}, "a gate");
  GateRow g;
  g.at = Distance(row, "at", at, length);
  g.door = ParseDoor(row, at);
  if (const json* b = Member(row, "beside", at, false)) {
    const std::string bat = Child(at, "beside");
    RequireObject(*b, bat, "a door, with op and count");
    KnownKeys(*b, bat, {"op", "count"}, "a door");
    g.beside = ParseDoor(*b, bat);
  }
  g.side = Side(row, at);
  g.swingX = Number(row, "swingX", at, 0.0f, -50, 50);
  g.swingDuration = Number(row, "swingDuration", at, 1.0f, 0.05, 60);
  return g;
}

ColorGateRow ParseColorGateRow(const json& row, const std::string& at, float length) {
  RequireObject(row, at, "a colour gate");
  KnownKeys(row, at, {"at", "color", "beside", "side"}, "a colour gate");
  ColorGateRow c;
  c.at = Distance(row, "at", at, length);
  c.color = Choice(*Member(row, "color", at, true), Child(at, "color"), kColors);
  const json* b = Member(row, "beside", at, false);
  c.beside = b ? Choice(*b, Child(at, "beside"), kColors) : NextColor(c.color);
  c.side = Side(row, at);
  return c;
}

// A block's moves: where it goes and how long each leg takes.
void ParseMoves(const json& o, const std::string& at, ObstacleDesc& s) {
  const json& moves = List(o, "moves", at, true, kMaxMoves, "moves");
  if (moves.empty()) Fail(Child(at, "moves"), "needs at least 1 move");
  for (size_t m = 0; m < moves.size(); ++m) {
    const std::string mat = Child(Child(at, "moves"), m);
    RequireObject(moves[m], mat, "a move, with to and duration");
    KnownKeys(moves[m], mat, {"to", "duration"}, "a move");
    s.moves.push_back(Point(*Member(moves[m], "to", mat, true), Child(mat, "to"), 50));
    s.moveDurations.push_back(Number(moves[m], "duration", mat, std::nullopt, 0.05, 60));
  }
}

ObstacleDesc ParseObstacle(const json& o, const std::string& at, float length) {
  RequireObject(o, at, "an obstacle");
  ObstacleDesc s;
  s.kind = Choice(*Member(o, "kind", at, true), Child(at, "kind"), kKinds);
  switch (s.kind) {
    case ObstacleKind::Swing:
      KnownKeys(o, at, {"at", "kind", "side", "duration", "from", "to", "returnDuration"}, "a swing obstacle");
      break;
    case ObstacleKind::Slide:
      KnownKeys(o, at, {"at", "kind", "side", "duration", "x", "spin"}, "a slide obstacle");
      break;
    case ObstacleKind::Block:
      // Each move has its own duration; one for the whole block would be ignored.
      KnownKeys(o, at, {"at", "kind", "side", "moves", "spin"}, "a block obstacle");
      break;
  }
  s.at = Distance(o, "at", at, length);
  s.side = Number(o, "side", at, 0.0f, -50, 50);
  s.duration = Number(o, "duration", at, 1.0f, 0.05, 60);
  switch (s.kind) {
    case ObstacleKind::Swing:
      s.from = Number(o, "from", at, -45.0f, -180, 180);
      s.to = Number(o, "to", at, 45.0f, -180, 180);
      s.returnDuration = Number(o, "returnDuration", at, s.duration, 0.05, 60);
      break;
    case ObstacleKind::Slide:
      s.slideX = Number(o, "x", at, 3.0f, -50, 50);
      s.spin = Number(o, "spin", at, 0.0f, -3600, 3600);
      break;
    case ObstacleKind::Block:
      ParseMoves(o, at, s);
      s.spin = Number(o, "spin", at, 0.0f, -3600, 3600);
      break;
  }
  return s;
}

// Where the finish stands: finishAt, or a fixed distance before the end of the path.
void ParseFinish(const json& j, float length, LevelData& d) {
  if (Member(j, "finishAt", "", false)) {
    d.finishAt = Distance(j, "finishAt", "", length);
    if (!(*d.finishAt > 0)) Fail("/finishAt", "must be more than 0: the finish cannot stand at the start");
  } else if (!(length > kDefaultFinishBeforeEnd)) {
    Fail("/finishAt", "is missing, and the path (" + Text(length) + " units) is too short for the finish " +
                          Text(kDefaultFinishBeforeEnd) + " units before its end; give finishAt");
  }
}

LevelData ParseBody(const json& j) {
  if (!j.is_object()) Fail("", "must be a JSON object (a level)");
  KnownKeys(j, "",
            {"$schema", "name", "type", "startDominoes", "path", "gates", "colorGates", "obstacles", "finishAt", "stars",
             "long"},
            "a level");
  LevelData d;
  ParseTraits(j, d);
  const json* name = Member(j, "name", "", true);
  if (!name->is_string() || name->get<std::string>().empty()) Fail("/name", "must be a non-empty text");
  d.name = name->get<std::string>();
  d.startDominoes = Integer(j, "startDominoes", "", 1, kMaxStartDominoes);
  const float length = ParsePath(*Member(j, "path", "", true), d);
  const json& gates = List(j, "gates", "", false, kMaxRows, "gates");
  for (size_t i = 0; i < gates.size(); ++i) d.gates.push_back(ParseGateRow(gates[i], Child("/gates", i), length));
  const json& colors = List(j, "colorGates", "", false, kMaxRows, "colour gates");
  for (size_t i = 0; i < colors.size(); ++i)
    d.colorGates.push_back(ParseColorGateRow(colors[i], Child("/colorGates", i), length));
  const json& obs = List(j, "obstacles", "", false, kMaxRows, "obstacles");
  for (size_t i = 0; i < obs.size(); ++i) d.obstacles.push_back(ParseObstacle(obs[i], Child("/obstacles", i), length));
  ParseFinish(j, length, d);
  CheckReachableStack(d);
  return d;
}

// Follows the parser through the document, so an error while parsing (bad syntax, a number
// too large for a double) can name the field it happened in.
class PointerTracker {
 public:
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start: Push(false); break;
      case E::array_start: Push(true); break;
      case E::key:
        frames_.back().key = parsed.get<std::string>();
        frames_.back().inValue = true;
        break;
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        ValueDone();
        break;
      case E::value: ValueDone(); break;
    }
    return true;
  }
  std::string Pointer() const {
    std::string p;
    for (const Frame& f : frames_) {
      if (f.array) p = Child(p, f.index);
      else if (f.inValue) p = Child(p, f.key);
      else break;
    }
    return p;
  }

 private:
  struct Frame {
    bool array = false;
    size_t index = 0;
    std::string key;
    bool inValue = false;
  };
  void Push(bool array) {
    frames_.emplace_back();
    frames_.back().array = array;
  }
  void ValueDone() {
    if (frames_.empty()) return;
    if (frames_.back().array) ++frames_.back().index;
    else frames_.back().inValue = false;
  }
  std::vector<Frame> frames_;
};

// nlohmann's message without its "[json.exception.kind.N] " tag.
std::string Untagged(const std::string& what) {
  if (what.rfind("[json.exception.", 0) != 0) return what;
  const size_t close = what.find("] ");
  std::string text = close == std::string::npos ? what : what.substr(close + 2);
  // The parser quotes what it read last, which can be a whole run of junk: keep its tail.
  constexpr std::string_view kLastRead = "last read: '";
  constexpr size_t kKept = 60;
  const size_t from = text.find(kLastRead);
  if (from != std::string::npos) {
    const size_t start = from + kLastRead.size();
    const size_t end = text.find("'", start);
    if (end != std::string::npos && end - start > kKept)
      text.replace(start, end - start, "..." + text.substr(end - kKept, kKept));
  }
  return text;
}

LevelLoadResult Failure(const std::string& file, const std::string& pointer, const std::string& reason) {
  LevelLoadResult r;
  // What is printed keeps to one line with no terminal codes, whatever the file holds: the
  // pointer and the reason may quote its keys and values.
  r.file = file;
  r.pointer = engine::text::Printable(pointer);
  r.reason = engine::text::Printable(reason);
  r.error = engine::text::Printable(file) + ": " + (r.pointer.empty() ? "" : r.pointer + ": ") + r.reason;
  return r;
}
}  // namespace

LevelLoadResult ParseLevel(const std::string& text, const std::string& file) {
  // Any failure of one file, whatever nlohmann or the checks throw, is that file's error.
  PointerTracker tracker;
  json j;
  try {
    j = json::parse(text, json::parser_callback_t(std::ref(tracker)));
  } catch (const json::out_of_range& e) {
    return Failure(file, tracker.Pointer(), Untagged(e.what()));
  } catch (const json::exception& e) {
    return Failure(file, tracker.Pointer(), "not valid JSON: " + Untagged(e.what()));
  } catch (const std::exception& e) {
    return Failure(file, tracker.Pointer(), std::string("cannot be parsed: ") + e.what());
  }
  try {
    LevelLoadResult r;
    r.level = ParseBody(j);
    r.level->file = file;
    r.file = file;
    return r;
  } catch (const FieldError& e) {
    return Failure(file, e.pointer, e.reason);
  } catch (const std::exception& e) {
    return Failure(file, "", std::string("cannot be read as a level: ") + Untagged(e.what()));
  }
}

FileVersion VersionOf(const std::string& bytes) {
  FileVersion v;
  v.read = true;
  v.size = bytes.size();
  v.hash = 1469598103934665603ull;
  for (unsigned char c : bytes) v.hash = (v.hash ^ c) * 1099511628211ull;
  return v;
}

LevelLoadResult LoadLevelFile(const std::string& path, std::string& text) {
  // A regular file only, opened without blocking: a FIFO named like a level must not hang
  // the game (nor the watcher) until something writes into it.
  std::string why;
  LevelLoadResult r;
  switch (engine::ReadDataFile(path, kMaxFileBytes, text, why)) {
    case engine::DataFileStatus::Ok:
      r = ParseLevel(text, path);
      r.version = VersionOf(text);
      return r;
    case engine::DataFileStatus::Missing: return Failure(path, "", "cannot be read");
    case engine::DataFileStatus::TooLarge:
      return Failure(path, "", "is larger than " + std::to_string(kMaxFileBytes) + " bytes, too large for a level");
    case engine::DataFileStatus::Error: return Failure(path, "", "cannot be read: " + why);
  }
  return Failure(path, "", "cannot be read");
}

LevelLoadResult LoadLevelFile(const std::string& path) {
  std::string text;
  return LoadLevelFile(path, text);
}

std::vector<std::string> LevelSlotFiles(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // Incremented with an error code: a folder that fails while being listed must not throw.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path().string());
  if (ec) engine::Log::Error(dir + ": level folder cannot be read: " + ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

LevelLoadResult LoadLevelSlot(const std::string& file) {
  LevelLoadResult r = LoadLevelFile(file);
  if (!r.level) engine::Log::Error(r.error);
  return r;
}

std::vector<LevelLoadResult> LoadLevelSlots(const std::string& dir) {
  std::vector<LevelLoadResult> out;
  for (const std::string& f : LevelSlotFiles(dir)) out.push_back(LoadLevelSlot(f));
  return out;
}

std::vector<LevelData> LoadLevelDirectory(const std::string& dir) {
  std::vector<LevelData> out;
  for (LevelLoadResult& r : LoadLevelSlots(dir))
    if (r.level) out.push_back(std::move(*r.level));
  return out;
}

}  // namespace topple
