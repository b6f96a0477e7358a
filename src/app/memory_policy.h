// How the conversion run asks the C library to treat freed memory.
//
// A run reads, expands, writes and reads back one drawing after another, taking and giving back a
// drawing's worth of memory several times per file. By default the C library hands large blocks
// back to the system at once and asks for them again moments later, and every page of them is then
// faulted in anew: on a virtual machine that costs more than the work done in the memory. Kept for
// reuse, the memory of one file serves the next.
#pragma once

namespace quorrin {

// Large blocks come from the heap and freed memory stays with the process (up to the C library's
// limits) instead of going back to the system after each file. Called once by RunConversion; safe
// to call again.
void KeepFreedMemoryForReuse();

}  // namespace quorrin
