// Reading and writing the header (rows 1 to 31).
#pragma once

#include "jww/archive.h"
#include "jww/model.h"

namespace quorrin {

// Sizes the tables, then reads rows 1 to 31, at versions 231 to 299 in the layout that
// d.row14Before300 names. Throws DrawingError when the file is no drawing, its version is older
// than 220, or the header is damaged. Sets in.version to the version read.
void ReadHeader(InArchive& in, TJwwData& d);

// Writes rows 1 to 31 in the form of `version`, normalising a copy of the values.
void WriteHeader(OutArchive& out, const TJwwData& d, std::int32_t version);

}  // namespace quorrin
