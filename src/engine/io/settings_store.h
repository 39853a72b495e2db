#pragma once
// The persistent key-value settings store: integer and float keys.
//
// Kinds: a key holds either an int or a float. GetFloat reads an int key as its value
// (widening loses nothing). GetInt reads a float key only when it holds a whole number in
// int range, otherwise it returns the default: silently truncating 0.5 to 0 would turn a
// volume into a switch. Setting a key of the other kind replaces it with the new kind.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Returns once every change made so far is as durable as the store makes it.
  virtual void Flush() {}
};

// Keys in memory only (tests, runs that must not touch the disk).
class MemorySettingsStore : public SettingsStore {
 public:
  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  float GetFloat(const std::string& key, float defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;

 protected:
  using Value = std::variant<int, float>;
  // Called after every change: `key` is the changed key, or null when every key went.
  virtual void Changed(const std::string* /*key*/) {}
  std::map<std::string, Value> values_;
};

// A JSON file, written through on every change: a temporary file is written, flushed and
// synced, renamed over the old one, and the directory is synced, so a crash at any moment
// leaves either the old or the new file. The file is one JSON object, ints as integers and
// floats as numbers with a fraction (non-finite floats as "NaN", "Infinity", "-Infinity").
// A file that does not parse (or nests deeper than 64 levels, or is over 16 MiB) is reported
// once, moved aside as "<file>.corrupt" and the store starts empty. A key whose value is not
// a number is reported, ignored and kept in the file as it was; one over 4 KiB is not carried
// into later writes, and the file as it was is copied to "<file>.corrupt" first. Something
// at the path that cannot be read (no permission, a directory, a FIFO or device) is never
// replaced: the store starts empty and keeps its changes in memory for the run. Games sharing
// the file take turns under a lock ("<file>.lock"): each write reads what the others wrote
// since, keeps their keys and puts this change on top, so no game loses another's progress.
//
// Written behind (StartWritingBehind): a change is in memory at once and a thread of the
// store's own writes the file soon after, several changes in one write, so a game never
// waits for the disk in a frame (a synced write can take tens of milliseconds on a busy
// disk). Flush and the destructor wait for what is pending; a write error is logged by the
// next change or Flush.
class FileSettingsStore : public MemorySettingsStore {
 public:
  // Reads `path` now (a missing file is an empty store). Never throws on bad content.
  explicit FileSettingsStore(std::string path);
  ~FileSettingsStore() override;
  FileSettingsStore(const FileSettingsStore&) = delete;
  FileSettingsStore& operator=(const FileSettingsStore&) = delete;
  // "settings.json" in the data directory, which is created when missing.
  static std::shared_ptr<FileSettingsStore> InDataDirectory();

  // From now on changes are written by a thread of the store's own (where the platform has
  // threads; otherwise they stay written through).
  void StartWritingBehind();
  void Flush() override;

  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  float GetFloat(const std::string& key, float defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;

  const std::string& path() const { return path_; }
  // Whether the last write reached the disk (false after an I/O error, which is logged, and
  // when the store is read-only).
  bool lastWriteOk() const;
  // The file could not be read at start, so it is never written.
  bool readOnly() const { return readOnly_; }

  // The whole file as it would be written now.
  std::string Serialize() const;

 protected:
  void Changed(const std::string* key) override;

 private:
  // Keys changed since the last write; `all` when every key went first.
  struct Changes {
    bool all = false;
    std::set<std::string> keys;
    bool any() const { return all || !keys.empty(); }
  };
  void Load();
  void SetAside(const std::string& reason);
  void CopyAside(const std::string& text);
  std::string FreeAsideName() const;
  bool WriteFile(const std::string& contents, std::string& error);
  std::string SerializeLocked() const;
  // Takes in what another game sharing the file wrote since this store last read or wrote it.
  void MergeFromDisk(const Changes& changes);
  // Under the file's lock: what others wrote merged in and the file written (mutex_ held,
  // and let go of for the write itself when given); returns the error to log, if any.
  std::string WriteChanges(const Changes& changes, std::unique_lock<std::mutex>* heldDuringMerge);
  void WriteBehindLoop();
  void LogWriteError();

  mutable std::mutex mutex_;  // values_, unreadable_ and the write state, between the threads
  std::condition_variable wake_, idle_;
  std::thread writer_;
  Changes pending_;
  bool writing_ = false, stop_ = false;
  std::string unloggedError_;  // a write-behind error the next change or Flush logs

  std::string path_;
  nlohmann::json unreadable_ = nlohmann::json::object();  // entries kept verbatim
  bool lastWriteOk_ = true;
  bool writeErrorReported_ = false;
  bool readOnly_ = false;
  // What identifies one version of the file on disk: a rename by another writer changes it.
  struct Stamp {
    bool known = false;
    unsigned long long dev = 0, ino = 0;
    long long size = 0, mtimeNs = 0;
    bool operator==(const Stamp& o) const {
      return known && o.known && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
  };
  static Stamp StampOf(const std::string& path);
  Stamp written_;  // the file as this store last read or wrote it
};

// The store the game reads and writes. A memory store until the program installs another;
// engine::ResetEngineStatics puts a fresh memory store back.
class Settings {
 public:
  static SettingsStore& Current();
  static void SetCurrent(std::shared_ptr<SettingsStore> store);
};

}  // namespace engine
