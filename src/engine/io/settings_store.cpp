#include "engine/io/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/runtime/text.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/data_directory.h"
#include "engine/io/persistent_storage.h"
#include "engine/io/data_file.h"
#include "engine/io/output_file.h"

namespace engine {

// ---- memory store ----

bool MemorySettingsStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  const float f = std::get<float>(it->second);
  // Whole numbers only; 2^31 itself is a float but not an int.
  if (std::isfinite(f) && f == std::trunc(f) && f >= -2147483648.0f && f < 2147483648.0f)
    return static_cast<int>(f);
  return defaultValue;
}

float MemorySettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  return static_cast<float>(std::get<int>(it->second));
}

void MemorySettingsStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  Changed(&key);
}

void MemorySettingsStore::SetFloat(const std::string& key, float value) {
  values_[key] = value;
  Changed(&key);
}

void MemorySettingsStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  Changed(&key);
}

void MemorySettingsStore::DeleteAll() {
  values_.clear();
  Changed(nullptr);
}

// ---- file store ----

namespace {

// The shortest text that reads back as exactly `f` through a double (the JSON reader's
// path), always with a fraction or exponent so it reads back as a float.
std::string FloatText(float f) {
  if (std::isnan(f)) return "\"NaN\"";
  if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  // The shortest float text nearly always reads back through a double too; the printf
  // search (four formats and reads) is kept for the rare one that does not. A large file
  // writes hundreds of thousands of these.
  std::string s = text::Float(f);
  if (static_cast<float>(std::strtod(s.c_str(), nullptr)) != f) {
    char buf[48];
    for (int precision = 6; precision <= 9; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(f));
      if (static_cast<float>(std::strtod(buf, nullptr)) == f) break;
    }
    s = buf;
  }
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

std::string ParentOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

std::string Quoted(const std::string& s) { return "\"" + text::Printable(s) + "\""; }

constexpr size_t kMaxFileBytes = size_t(16) << 20;
constexpr int kMaxNesting = 64;
constexpr size_t kMaxKeptEntryBytes = 4096;

// Whether arrays and objects in `text` nest deeper than `limit` (brackets inside strings do
// not count). Malformed text is left to the parser.
bool NestsDeeperThan(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// What a value is, for a message: short values as they are, long ones by kind and size.
std::string Describe(const nlohmann::json& v) {
  if (v.is_string()) return "the string " + QuoteForMessage(v.get_ref<const std::string&>());
  if (v.is_array()) return "an array of " + std::to_string(v.size()) + " items";
  if (v.is_object()) return "an object of " + std::to_string(v.size()) + " keys";
  return v.dump();  // a number, a boolean or null: short
}

// Temporary files are "<file>.<pid>-<n>.tmp" (engine/io/output_file.h); a writer killed
// mid-write leaves one behind, removed by the next store that opens the file once that
// process is gone.

void RemoveStaleTemps(const std::string& path) {
  std::error_code ec;
  const std::string name = std::filesystem::path(path).filename().string();
  for (const auto& entry : std::filesystem::directory_iterator(ParentOf(path), ec)) {
    const std::string f = entry.path().filename().string();
    if (f.size() <= name.size() + 5 || f.compare(0, name.size() + 1, name + ".") != 0 ||
        f.compare(f.size() - 4, 4, ".tmp") != 0)
      continue;
    std::string pidText = f.substr(name.size() + 1, f.size() - name.size() - 5);
    const size_t dash = pidText.find('-');
    if (dash != std::string::npos && pidText.find_first_not_of("0123456789", dash + 1) == std::string::npos)
      pidText.resize(dash);
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(pidText.c_str(), nullptr, 10);
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) std::filesystem::remove(entry.path(), ec);
  }
}

// A stored value as an int or float key; false for anything else.
bool ReadEntry(const nlohmann::json& v, std::variant<int, float>& out) {
  if (v.is_number_integer()) {
    // Unsigned and oversized integers do not fit an int key.
    if (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                               : (v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<int64_t>() <= std::numeric_limits<int>::max())) {
      out = static_cast<int>(v.get<int64_t>());
      return true;
    }
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    // Up to the rounding boundary above FLT_MAX, which rounds down to FLT_MAX.
    if (std::fabs(d) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103)) {
      out = static_cast<float>(d);
      return true;
    }
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "NaN" || s == "Infinity" || s == "-Infinity") {
      out = s == "NaN" ? std::numeric_limits<float>::quiet_NaN()
                       : (s[0] == '-' ? -1.0f : 1.0f) * std::numeric_limits<float>::infinity();
      return true;
    }
  }
  return false;
}

// Holds an exclusive lock on "<file>.lock" while it lives, so games sharing a data directory
// take turns to read, merge and write. Without a lock file (a read-only folder) it holds none.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
#if !defined(__EMSCRIPTEN__)
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
#else
    (void)path;  // one game a browser tab: nothing to share the folder with
#endif
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) { Load(); }

std::shared_ptr<FileSettingsStore> FileSettingsStore::InDataDirectory() {
  std::string error;
  if (!DataDirectory::Ensure(&error)) Log::Error("Settings: " + error);
  return std::make_shared<FileSettingsStore>(
      (std::filesystem::path(DataDirectory::Path()) / "settings.json").string());
}

void FileSettingsStore::Load() {
  RemoveStaleTemps(path_);
  std::string text, why;
  switch (ReadDataFile(path_, kMaxFileBytes, text, why)) {
    case DataFileStatus::Missing: return;  // a first run has no file: an empty store
    case DataFileStatus::TooLarge: return SetAside(why);
    case DataFileStatus::Error:
      // Something the player owns is there; replacing it could destroy their progress.
      readOnly_ = true;
      lastWriteOk_ = false;
      Log::Error("Settings file " + Quoted(path_) + " cannot be read (" + why +
                 "); it is left as it is and changes are kept for this run only");
      return;
    case DataFileStatus::Ok: break;
  }

  // The reader and the error paths walk values recursively; a hostile depth must not reach them.
  if (NestsDeeperThan(text, kMaxNesting))
    return SetAside("it nests deeper than " + std::to_string(kMaxNesting) + " levels");
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return SetAside(text.empty() ? "the file is empty" : "it is not valid JSON");
  if (!doc.is_object()) return SetAside("it is not a JSON object");

  bool droppedLarge = false;
  for (auto& [key, v] : doc.items()) {
    Value value;
    if (ReadEntry(v, value)) {
      values_[key] = value;
      continue;
    }
    // Small foreign entries survive every rewrite; a huge one would be copied on every write
    // for ever, so it stays only in a copy of the file as it was.
    const bool keep = key.size() + v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() <=
                      kMaxKeptEntryBytes;
    Log::Error("Settings file " + Quoted(path_) + ": key " + QuoteForMessage(key) + " holds " + Describe(v) +
               ", not an int or float value; ignored" + (keep ? "" : " and too large to keep"));
    if (keep) unreadable_[key] = v;
    else droppedLarge = true;
  }
  if (droppedLarge) CopyAside(text);
  written_ = StampOf(path_);
}

std::string FileSettingsStore::FreeAsideName() const {
  // Never overwrite an earlier casualty: "<file>.corrupt", then "<file>.2.corrupt", ...
  std::string aside = path_ + ".corrupt";
  std::error_code ec;
  for (long n = 2; std::filesystem::exists(aside, ec); ++n)
    aside = path_ + "." + std::to_string(n) + ".corrupt";
  return aside;
}

void FileSettingsStore::CopyAside(const std::string& text) {
  const std::string aside = FreeAsideName();
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (fd >= 0) ok = ::fsync(fd) == 0 && ok, ok = ::close(fd) == 0 && ok;
  if (ok) {
    Log::Error("Settings file " + Quoted(path_) + ": the file as it was is kept as " + Quoted(aside));
    return;
  }
  // Without the copy, rewriting would lose the dropped entries: leave the file alone instead.
  ::unlink(aside.c_str());
  readOnly_ = true;
  lastWriteOk_ = false;
  Log::Error("Settings file " + Quoted(path_) + " cannot be copied to " + Quoted(aside) +
             "; it is left as it is and changes are kept for this run only");
}

void FileSettingsStore::SetAside(const std::string& reason) {
  const std::string aside = FreeAsideName();
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec)
    Log::Error("Settings file " + Quoted(path_) + " is corrupt (" + reason + ") and cannot be moved aside (" +
               ec.message() + "); starting with empty settings");
  else
    Log::Error("Settings file " + Quoted(path_) + " is corrupt (" + reason + "); moved aside to " + Quoted(aside) +
               ", starting with empty settings");
}

FileSettingsStore::Stamp FileSettingsStore::StampOf(const std::string& path) {
  struct stat st {};
  Stamp s;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.known = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

void FileSettingsStore::MergeFromDisk(const Changes& changes) {
  // Unchanged since this store last wrote it (or read it): nothing another game added.
  if (written_ == StampOf(path_)) return;
  std::string text, why;
  if (ReadDataFile(path_, kMaxFileBytes, text, why) != DataFileStatus::Ok || NestsDeeperThan(text, kMaxNesting)) return;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return;
  // The file as another game left it, with these changes on top: its keys are kept, and
  // this run's value (or removal) of each key changed wins; after a removal of every key,
  // only what this run set since.
  std::map<std::string, Value> merged;
  nlohmann::json foreign = nlohmann::json::object();
  if (!changes.all)
    for (const auto& [k, v] : doc.items()) {
      Value value;
      if (ReadEntry(v, value)) merged[k] = value;
      else if (k.size() + v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() <= kMaxKeptEntryBytes)
        foreign[k] = v;
    }
  for (const std::string& key : changes.keys) {
    foreign.erase(key);
    if (auto it = values_.find(key); it != values_.end()) merged[key] = it->second;
    else merged.erase(key);
  }
  values_ = std::move(merged);
  unreadable_ = std::move(foreign);
}

std::string FileSettingsStore::Serialize() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return SerializeLocked();
}

std::string FileSettingsStore::SerializeLocked() const {
  std::string out = "{";
  bool first = true;
  auto entry = [&](const std::string& key, const std::string& value) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    // A plain key is its own JSON text; others go through the library's escaping.
    const bool plain = std::all_of(key.begin(), key.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F && c != '"' && c != '\\';
    });
    if (plain) out.append("\"").append(key).append("\"");
    else out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ": ";
    out += value;
  };
  for (const auto& [key, v] : values_)
    entry(key, std::holds_alternative<int>(v) ? std::to_string(std::get<int>(v)) : FloatText(std::get<float>(v)));
  for (const auto& [key, v] : unreadable_.items())
    if (!values_.count(key)) entry(key, v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  out += first ? "}\n" : "\n}\n";
  return out;
}

// Called with mutex_ held (every change comes through the overrides below, which log what
// went wrong once they let go of it: a log sink may read the settings).
void FileSettingsStore::Changed(const std::string* key) {
  if (key) unreadable_.erase(*key);
  else unreadable_ = nlohmann::json::object();
  if (readOnly_) return;  // said once at load

  Changes changes;
  if (key) changes.keys.insert(*key);
  else changes.all = true;
  if (writer_.joinable()) {
    if (changes.all) pending_ = {};
    pending_.all = pending_.all || changes.all;
    pending_.keys.insert(changes.keys.begin(), changes.keys.end());
    wake_.notify_one();
    return;
  }
  const std::string error = WriteChanges(changes, nullptr);
  if (!error.empty()) unloggedError_ = error;  // logged once the store is let go of
}

std::string FileSettingsStore::WriteChanges(const Changes& changes, std::unique_lock<std::mutex>* heldDuringMerge) {
  std::string error;
  {
    const FileLock lock(path_);
    MergeFromDisk(changes);
    const std::string contents = SerializeLocked();
    // The writer lets the game read and change keys while the file is written and synced.
    if (heldDuringMerge) heldDuringMerge->unlock();
    const bool ok = WriteFile(contents, error);
    const Stamp stamp = ok ? StampOf(path_) : Stamp{};
    if (heldDuringMerge) heldDuringMerge->lock();
    lastWriteOk_ = ok;
    if (ok) written_ = stamp;
  }
  if (lastWriteOk_) {
    writeErrorReported_ = false;
    return {};
  }
  if (writeErrorReported_) return {};
  // Once per run of failures: a full disk would otherwise log on every write.
  writeErrorReported_ = true;
  return error + "; changes are kept for this run only";
}

bool FileSettingsStore::WriteFile(const std::string& contents, std::string& error) {
  // Synced before the rename makes it the file (a power cut must not leave a renamed but empty
  // file) and the folder after it. Through a link, the link's target is the file written.
  if (WriteOutputFile(path_, "settings file", contents, error, /*durable=*/true) != OutputOpen::Ok) return false;
  FlushPersistentStorage();
  return true;
}

// ---- written behind ----

void FileSettingsStore::StartWritingBehind() {
#if !defined(__EMSCRIPTEN__)  // the browser build has no threads
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread([this] { WriteBehindLoop(); });
#endif
}

// The writer merges under mutex_ and writes and syncs without it; what changes meanwhile
// goes in the next write.
void FileSettingsStore::WriteBehindLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_.any(); });
    if (!pending_.any()) return;
    const Changes changes = std::move(pending_);
    pending_ = {};
    writing_ = true;
    const std::string error = WriteChanges(changes, &lock);
    if (!error.empty()) unloggedError_ = error;
    writing_ = false;
    idle_.notify_all();
  }
}

void FileSettingsStore::LogWriteError() {
  std::string error;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    error.swap(unloggedError_);
  }
  if (!error.empty()) Log::Error(error);
}

void FileSettingsStore::Flush() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !writer_.joinable() || (!pending_.any() && !writing_); });
  }
  LogWriteError();
}

FileSettingsStore::~FileSettingsStore() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();  // the pending changes are written first
  LogWriteError();
}

bool FileSettingsStore::lastWriteOk() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return lastWriteOk_;
}

bool FileSettingsStore::HasKey(const std::string& key) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return MemorySettingsStore::HasKey(key);
}
int FileSettingsStore::GetInt(const std::string& key, int defaultValue) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return MemorySettingsStore::GetInt(key, defaultValue);
}
float FileSettingsStore::GetFloat(const std::string& key, float defaultValue) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return MemorySettingsStore::GetFloat(key, defaultValue);
}
void FileSettingsStore::SetInt(const std::string& key, int value) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    MemorySettingsStore::SetInt(key, value);
  }
  LogWriteError();
}
void FileSettingsStore::SetFloat(const std::string& key, float value) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    MemorySettingsStore::SetFloat(key, value);
  }
  LogWriteError();
}
void FileSettingsStore::DeleteKey(const std::string& key) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    MemorySettingsStore::DeleteKey(key);
  }
  LogWriteError();
}
void FileSettingsStore::DeleteAll() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    MemorySettingsStore::DeleteAll();
  }
  LogWriteError();
}

// ---- the current store ----

namespace {
std::shared_ptr<SettingsStore>& CurrentStore() {
  static std::shared_ptr<SettingsStore> store = std::make_shared<MemorySettingsStore>();
  return store;
}
const bool kReset = OnResetStatics([] { CurrentStore() = std::make_shared<MemorySettingsStore>(); });
}  // namespace

SettingsStore& Settings::Current() {
  (void)kReset;
  return *CurrentStore();
}

void Settings::SetCurrent(std::shared_ptr<SettingsStore> store) {
  CurrentStore() = store ? std::move(store) : std::make_shared<MemorySettingsStore>();
}

}  // namespace engine
