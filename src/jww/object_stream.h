// The object stream after the header: the entity list, the block definition list and, from
// version 700, the bound images; framed as MFC's CArchive frames objects.
#pragma once

#include "jww/archive.h"
#include "jww/model.h"

namespace quorrin {

// Reads the three sections into the drawing. Throws DrawingError on damage (an unknown class, a
// count that the remaining bytes cannot hold, ...) and when the system fails the reading.
void ReadEntityStream(InArchive& in, TJwwData& d, RecordsKept kept = RecordsKept::kAll, RecordRoom room = RecordRoom::kAsRead);

// Writes the three sections in the form of out.version. Throws DrawingError when a drawing-order
// entry names a record that is not there.
void WriteEntityStream(OutArchive& out, const TJwwData& d);

}  // namespace quorrin
