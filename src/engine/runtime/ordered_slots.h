#pragma once
// Ordered lists of pointers where a removal leaves a null hole (constant time) and each
// element remembers its index: CloseHoles squeezes the holes out in one pass, keeping the
// order, and renumbers the elements.
#include <cstddef>
#include <vector>

namespace engine::detail {

// `slotOf(element)` is the element's index field.
template <class T, class SlotOf>
void CloseHoles(std::vector<T*>& list, SlotOf&& slotOf) {
  size_t w = 0;
  for (T* e : list) {
    if (!e) continue;
    slotOf(*e) = static_cast<int>(w);
    list[w++] = e;
  }
  list.resize(w);
}

}  // namespace engine::detail
