// The object stream after the header: the entity list, the block definition list and, from
// version 700, the bound images; framed as MFC's CArchive frames objects.
#pragma once

#include "jww/archive.h"
#include "jww/model.h"

namespace quorrin {

// Reads the three sections into the drawing. Throws JwwFormatError on damage, an unknown
// class, or a count that the remaining bytes cannot hold.
void ReadEntityStream(InArchive& in, TJwwData& d);

// Writes the three sections in the form of out.version. Throws std::runtime_error when a
// bound image's work file cannot be read.
void WriteEntityStream(OutArchive& out, TJwwData& d);

// Class names of the stream, indexed by EntityKind; index 0 is the block definition class.
extern const char* const kClassNames[8];

}  // namespace quorrin
