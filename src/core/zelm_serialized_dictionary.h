#pragma once
// A hash dictionary that the engine's serializer can store: the serializer keeps two plain
// lists (keys, values) and the dictionary is rebuilt from them after a restore. Entries
// enumerate in insertion order, so a store/restore round trip keeps the order too.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace KelvoStandardUtils::Scripts::Core {

template <class TKey, class TValue, class Hash = std::hash<TKey>>
class ZelmSerializedDictionary {
 public:
  using Entry = std::pair<TKey, TValue>;

  // Keys, for serialization only.
  std::vector<TKey> keyData;
  // Values, for serialization only; valueData[i] belongs to keyData[i].
  std::vector<TValue> valueData;

  virtual ~ZelmSerializedDictionary() = default;

  // Hook run before the engine stores the object: the lists mirror the entries.
  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const Entry& e : entries_) {
      keyData.push_back(e.first);
      valueData.push_back(e.second);
    }
  }

  // Hook run after the engine restored the object: the entries are rebuilt from the pairs
  // both lists have; a repeated key keeps its last value. The lists stay as they are.
  void OnAfterDeserialize() {
    Clear();
    for (size_t i = 0; i < keyData.size() && i < valueData.size(); ++i) Set(keyData[i], valueData[i]);
  }

  size_t Count() const { return entries_.size(); }
  bool ContainsKey(const TKey& key) const { return index_.count(key) != 0; }

  // The value for `key`, or nullptr.
  TValue* Find(const TKey& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const TValue* Find(const TKey& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // The value for `key`; throws std::out_of_range when absent.
  TValue& At(const TKey& key) {
    if (TValue* v = Find(key)) return *v;
    throw std::out_of_range("ZelmSerializedDictionary: key not found");
  }
  // The value for `key`, default-constructed and added when absent.
  TValue& operator[](const TKey& key) {
    if (TValue* v = Find(key)) return *v;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, TValue{});
    return entries_.back().second;
  }
  // Adds or replaces.
  void Set(const TKey& key, TValue value) { (*this)[key] = std::move(value); }
  // Adds a new key; throws std::invalid_argument when the key exists.
  void Add(const TKey& key, TValue value) {
    if (ContainsKey(key)) throw std::invalid_argument("ZelmSerializedDictionary: an entry with the same key already exists");
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  bool Remove(const TKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    size_t at = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : index_)
      if (i > at) --i;
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  // Enumeration in insertion order.
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 protected:
  // Abstract: concrete dictionaries derive and name their key and value kinds.
  ZelmSerializedDictionary() = default;

 private:
  std::vector<Entry> entries_;
  std::unordered_map<TKey, size_t, Hash> index_;
};

}  // namespace KelvoStandardUtils::Scripts::Core
