// Hints to the system about memory, for the programs to give at their start. Library code gives
// none of its own.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace quorrin {

// A conversion reads, expands, writes and reads back one drawing after another, taking and giving
// back a drawing's worth of memory several times per file. By default the C library hands large
// blocks back to the system at once and asks for them again moments later, and every page of them
// is then faulted in anew; kept for reuse, the memory of one file serves the next. Does nothing
// where the system has no such settings.
void KeepFreedMemoryForReuse();

// Memory about to be filled, [data, data + bytes): asks for its pages now, in one request, and for
// the whole huge pages inside it to be huge pages, where the system offers either. Filling a
// drawing of a million entities then takes a few requests, not tens of thousands of page faults.
// Contents are unchanged; where the system cannot, the pages come as they are first written.
void PrepareForFilling(void* data, std::size_t bytes);
// The same for the first `filled` bytes of room of `room` bytes whose rest may be filled later:
// the whole huge pages of all the room are to be huge pages, but the rest's pages come only as
// they are first written.
void PrepareForFilling(void* data, std::size_t filled, std::size_t room);

// Room for n more elements at the end of `v`, and for `spare` more after them that may come later
// (none is ever counted on). A large list's room is prepared for filling at once (a small one would
// cost the request what it saves), the part its elements move into included when it must move;
// the spare room only as it is filled. Throws as reserve throws, `v` then as it was.
template <class T>
void ReserveForFilling(std::vector<T>& v, std::size_t n, std::size_t spare = 0) {
  constexpr std::size_t kPrepareFrom = 1 << 20;
  if (n == 0 && spare == 0) return;
  const std::size_t total = v.size() + n;
  const std::size_t room = total + spare;
  if (total * sizeof(T) < kPrepareFrom) {
    v.reserve(room);
    return;
  }
  if (v.capacity() >= room) {
    PrepareForFilling(v.data() + v.size(), n * sizeof(T), (v.capacity() - v.size()) * sizeof(T));
    return;
  }
  std::vector<T> grown;
  grown.reserve(room);
  PrepareForFilling(grown.data(), total * sizeof(T), room * sizeof(T));
  grown.insert(grown.end(), std::make_move_iterator(v.begin()), std::make_move_iterator(v.end()));
  v.swap(grown);
}

}  // namespace quorrin
