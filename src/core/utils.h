#pragma once
// Small generic helpers of the core utilities.
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/runtime/random.h"

namespace KelvoStandardUtils::Scripts::Core {

class Utils {
 public:
  // One element drawn uniformly with the engine's shared generator; the element type's
  // default value for an empty sequence. A sequence that cannot be indexed is copied in order
  // first. `enumerable` must not be null.
  template <class Sequence>
  static auto Random(const Sequence* enumerable) {
    using T = std::decay_t<decltype(*std::begin(*enumerable))>;
    if (!enumerable) throw std::invalid_argument("Value cannot be null. (Parameter 'enumerable')");
    using Category = typename std::iterator_traits<decltype(std::begin(*enumerable))>::iterator_category;
    if constexpr (std::is_base_of_v<std::random_access_iterator_tag, Category>) {
      return Pick<T>(*enumerable);
    } else {
      std::vector<T> list(std::begin(*enumerable), std::end(*enumerable));
      return Pick<T>(list);
    }
  }
  template <class Sequence>
  static auto Random(const Sequence& enumerable) {
    return Random(&enumerable);
  }

 private:
  template <class T, class List>
  static T Pick(const List& list) {
    const auto count = static_cast<int>(std::end(list) - std::begin(list));
    if (count == 0) return T{};
    return *(std::begin(list) + engine::Random::Range(0, count));
  }
};

}  // namespace KelvoStandardUtils::Scripts::Core
