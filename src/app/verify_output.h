// Checking a written drawing before the run counts it as converted.
//
// After a drawing is written, the file is read back whole and checked on three counts:
//  - it is byte for byte what the writer made of the expanded drawing (nothing was lost or
//    changed on the way to the disk; a caller compares the file with those bytes a piece at a
//    time), and it reads as a drawing of the same version;
//  - every top-level entity of the source that was not a dissolved insert is there, unchanged
//    (its record has the fingerprint it had as read) and in its order; each dissolved insert is replaced by its figure's entities, of the
//    figure's kinds and order, on the figure's layer group (and on the insert's layer unless the
//    insert keeps the entities' own layers); so many per figure as its entities times its inserts;
//  - the block definitions written are those of the source less the ones reported emptied;
//  - the bound images written are, in the source's order, those that a text of the output refers
//    to, each with the bytes that stand under its name in the source (names, sizes and bytes).
// The expected output is worked out from a snapshot taken before the expansion and from the
// expansion's report, not from the expanded drawing, so a fault in the expansion shows too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expand/expand_part_figures.h"
#include "jww/model.h"
#include "jww/record_fingerprint.h"

namespace quorrin {

// What the check needs of a drawing as it was read, before its part figures were dissolved.
struct SourceSnapshot {
  struct Entry {
    std::uint32_t kind = kRemoved;
    std::uint32_t blockNumber = 0;  // for block inserts
    std::uint16_t layer = 0;
    std::uint8_t penStyle = 0;
  };
  struct Definition {
    std::uint32_t number = 0;
    bool empty = true;
    JwwString name;
    std::vector<Entry> entries;  // the entries that name a record, kinds 1..7, in order
    std::vector<std::string> imageReferences;  // of its texts, as ImageReference gives them
  };
  // A bound image as read: its bytes are known by their number and a fingerprint, so that the
  // snapshot holds no copy of them.
  struct Image {
    std::string name;
    bool hasBytes = false;  // bytes of its own were kept (a plain file name, not empty)
    std::uint64_t size = 0;
    std::uint64_t fingerprint = 0;
  };

  std::int32_t version = 0;
  std::vector<TEntJwwRef> order;  // the top-level drawing order as read
  // The fingerprints of the top-level records as read (jww/record_fingerprint.h): a kept record
  // is compared by its fingerprint, not with a copy of the drawing's records.
  RecordFingerprints fingerprints;
  std::vector<TEntJwwBlock> blockInserts;  // the top-level block inserts as read
  std::vector<Definition> definitions;
  std::vector<PartFigure> figures;  // the part figures the expansion will take up
  // Gathered only for a drawing that binds images: those images, and the image references of
  // the top-level texts.
  std::vector<Image> images;
  std::vector<std::string> imageReferences;
};

SourceSnapshot TakeSnapshot(const TJwwData& d);

// The output's drawing order as the source and the expansion's report say it must be, in a small
// part of a list of its entities: the source's entries that stay, in their order, then the entities
// of each dissolved insert in turn, its figure's entries less those dissolved in turn themselves
// (the inserts of a nested figure).
struct ExpectedOrder {
  // The entities one dissolved insert places: its figure's entries, on the figure's layer group,
  // and on the insert's layer unless the insert keeps the entities' own layers.
  struct Placement {
    std::uint32_t figure = 0;      // position in the part figures and the report
    std::uint32_t definition = 0;  // the definition whose entries it places
    std::uint16_t group = 0;
    std::uint16_t insertLayer = 0;
    bool keepOwnLayers = false;
  };
  std::vector<bool> kept;  // by position in the source's drawing order: a live entry not dissolved
  std::vector<Placement> placements;
  // The placed inserts dissolved in turn, each as its placement's position << 32 | its entry's,
  // in ascending order.
  std::vector<std::uint64_t> dissolvedPlaced;
  std::size_t placedEntities = 0;  // the placements' entities that stay
};

// What a job keeps from one check to the next: the drawing read back and the buffers, so that a
// check does not ask the system for fresh memory (and fault it in) for every file. The drawing is
// read back with the attribute blocks of its entities and its block inserts, not their records
// (RecordsKept::kCommonsAndInserts): that is all the check looks at.
struct VerifyScratch {
  TJwwData readBack;
  ExpectedOrder expected;
};

struct VerifyResult {
  bool ok = false;
  std::string problem;        // what is wrong, for a failed check
  bool noMemory = false;      // failed for want of memory to read the output back: nothing known of it
  std::size_t entitiesAfter = 0;  // top-level entities of the file read back
};

// What the check says of an output whose file on the disk holds other bytes than were written:
// `onDisk` bytes there, `written` written, differing from byte `firstDifference`.
std::string OutputDiffers(std::uint64_t onDisk, std::uint64_t written, std::uint64_t firstDifference);

// Checks `onDisk`, the bytes that a file just written with `bytes` holds (or `bytes` itself, where
// the caller has compared the file with them), which the writer made of `written` (the expanded
// drawing) in the source's version. The drawing read back stays in `scratch` until the next check.
VerifyResult VerifyOutputBytes(std::string_view onDisk, std::string_view bytes, const TJwwData& written,
                               const SourceSnapshot& before, const ExpansionReport& report, VerifyScratch& scratch);

// Where each entity of the output that the last check passed came from, in the output's drawing
// order as read back: its position in the source's drawing order, or kPlacedEntity for one that
// the expansion placed in place of a dissolved insert. Worked out, as the check itself is, from the
// source and the expansion's report.
inline constexpr std::uint32_t kPlacedEntity = 0xFFFFFFFF;
std::vector<std::uint32_t> OutputOrigins(const VerifyScratch& checked);

}  // namespace quorrin
