// Hints to the system about memory, for the programs to give at their start. Library code gives
// none of its own.
#pragma once

#include <cstddef>

namespace quorrin {

// A conversion reads, expands, writes and reads back one drawing after another, taking and giving
// back a drawing's worth of memory several times per file. By default the C library hands large
// blocks back to the system at once and asks for them again moments later, and every page of them
// is then faulted in anew; kept for reuse, the memory of one file serves the next. Does nothing
// where the system has no such settings.
void KeepFreedMemoryForReuse();

// Asks for the whole huge pages inside [data, data + bytes) to be backed by huge pages, where the
// system offers them: filling a drawing of a million entities then takes a few hundred page faults,
// not tens of thousands.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace quorrin
