// The header, rows 1 to 31, described once for reading and writing.
//
// Which rows a file holds depends on its version; everything a row does not cover keeps its
// reset value. The writer passes a normalised copy of the drawing (header_io.cpp), whose
// signature and version are those to be written.
#pragma once

#include <type_traits>

#include "jww/archive.h"
#include "jww/model.h"

namespace quorrin {

// Row 22 holds one word that the model keeps split into units and tens.
template <class Io, class H>
void SerializeWord25(Io& io, H& h) {
  // A stored 25 becomes units 5 and tens 2. Division truncates toward zero, so a negative word
  // gives units, tens or both that are negative or zero.
  if constexpr (Io::kReading) {
    std::int32_t w;
    io.i32(w);
    h.word25Units = w % 10;
    h.word25Tens = w / 10;
  } else {
    std::int32_t w = h.word25Units;
    // Tens of zero or less are written as one ten: units 5 with tens 0 gives 15, with tens 2 it
    // gives 25. Below kWord25TensVersion the units go out alone and the tens are lost.
    if (io.version >= kWord25TensVersion) w = h.word25Tens > 0 ? h.word25Units + 10 * h.word25Tens : h.word25Units + 10;
    io.i32(w);
  }
}

// The order of the calls is the file layout: nothing in the stream marks a row, so a field moved,
// added or left out shifts all that follows it. Calls joined by commas run left to right, which
// keeps the order within a line.
template <class Io, class D>
void SerializeHeader(Io& io, D& d) {
  auto& h = d.header;
  io.Signature(h.signature);                                             // row 1
  io.Version(h.version);                                                 // row 2
  // Taken only after io.Version has run, since that call settles io.version; the row conditions
  // below depend on it.
  const std::int32_t v = io.version;

  io.Str(h.memo, StrRule::kPlain);                                       // row 3
  io.u32(h.word1), io.u32(h.word2);                                      // row 4
  for (int g = 0; g < 16; ++g) {                                         // row 5
    auto& group = d.layerGroups[g];
    io.u32(group.state), io.u32(group.writeLayer), io.f64(group.scale), io.u32(group.protect);
    for (int l = 0; l < 16; ++l) {
      // Layers lie in one flat table, 16 to a group: layer 3 of group 2 is entry 35.
      auto& layer = d.layers[g * 16 + l];
      io.u32(layer.state), io.u32(layer.protect);
    }
  }
  io.Reserved(56);                                                       // row 6
  io.u32(h.word3), io.u32(h.word4), io.u32(h.word5), io.u32(h.word6), io.u32(h.word7);  // row 7
  io.Reserved(4);                                                        // row 8
  io.i32(h.word8);                                                       // row 9
  io.f64(h.real1), io.f64(h.real2), io.f64(h.real3);                     // row 10
  io.u32(h.word9), io.u32(h.word10);
  io.f64(h.real4), io.f64(h.real5), io.f64(h.real6), io.f64(h.real7), io.f64(h.real8);
  // The names stand apart from the states of row 5: first those of the layers in all groups, then
  // those of the groups.
  for (auto& layer : d.layers) io.Str(layer.name, StrRule::kClean);      // row 11
  for (auto& group : d.layerGroups) io.Str(group.name, StrRule::kClean);  // row 12
  io.f64(h.real9), io.f64(h.real10), io.u32(h.word11), io.f64(h.real11);  // row 13
  // Between the two bounds the version alone cannot tell whether these 16 bytes are present, so
  // the flag decides. A wrong choice misplaces everything after them, which is how ReadFrom in
  // jww_file.cpp comes to try the other layout.
  if (v >= kHeaderRow14Version || (v > kNineRowTableAbove && d.row14Before300)) io.f64(h.real12), io.f64(h.real13);  // row 14
  io.u32(h.word12);                                                      // row 15
  io.f64(h.real14), io.f64(h.real15), io.f64(h.real16), io.f64(h.real17), io.f64(h.real18);
  io.f64(h.realsA[0]);
  // Newer files hold eight rows of 28 bytes, older ones four rows of 24 without the wordsD value.
  // After reading an older file, rows 5 to 8 keep their reset values, such as 1 in realsA and -1
  // in wordsD.
  const int tableRows = v > kNineRowTableAbove ? 8 : 4;                  // row 16
  for (int k = 1; k <= tableRows; ++k) {
    io.f64(h.realsA[k]), io.f64(h.realsB[k]), io.f64(h.realsC[k]);
    if (v > kNineRowTableAbove) io.i32(h.wordsD[k]);
  }
  if (v > kNineRowTableAbove) {
    io.f64(h.real19), io.f64(h.real20), io.f64(h.real21), io.u32(h.word13);
    io.f64(h.real22), io.f64(h.real23), io.f64(h.real24), io.u32(h.word14);
  }
  io.f64(h.realsE), io.f64(h.real25);                                    // row 17
  // The pen table is walked twice because the file stores the screen values of all pens before the
  // first print value; one merged loop would interleave them.
  for (auto& pen : d.penTable) io.u32(pen.screenColor), io.u32(pen.screenWidth);
  for (auto& pen : d.penTable) io.u32(pen.printColor), io.u32(pen.printWidth), io.f64(pen.printReal);  // row 18
  for (auto& row : d.wordTable8) io.u32(row.word1), io.u32(row.word2), io.u32(row.word3), io.u32(row.word4);  // row 19
  for (auto& row : d.wordTable5) io.u32(row.word1), io.u32(row.word2), io.u32(row.word3), io.u32(row.word4), io.u32(row.word5);  // row 20
  for (auto& row : d.wordTable4) io.u32(row.word1), io.u32(row.word2), io.u32(row.word3), io.u32(row.word4);
  io.u32(h.word15), io.u32(h.word16), io.u32(h.word17), io.u32(h.word18), io.u32(h.word19);  // row 21
  io.u32(h.word20), io.u32(h.word21), io.u32(h.word22), io.u32(h.word23), io.u32(h.word24);
  SerializeWord25(io, h);                                                // row 22
  if (v >= kHeaderRow23Version) {                                        // row 23
    io.u32(h.word26), io.u32(h.word27), io.u32(h.word28), io.u32(h.word29), io.u32(h.word30);
    io.f64(h.real26), io.f64(h.real27), io.f64(h.real28), io.f64(h.real29), io.f64(h.real30);
  }
  if (v >= kHeaderRow24Version) io.f64(h.real31), io.f64(h.real32), io.f64(h.real33), io.f64(h.real34);  // row 24
  if (v >= kHeaderRow25Version) io.u32(h.word31), io.u32(h.word32);      // row 25
  if (v >= kSxfVersion) {
    // As with the pens, the two leading words of all colours come first, then the names with the
    // remaining values. The line types below are split the same way.
    for (auto& c : d.sxfColors) io.u32(c.word1), io.u32(c.word2);        // row 26
    for (auto& c : d.sxfColors) {                                        // row 27
      io.Str(c.name, StrRule::kClean);
      io.u32(c.word3), io.u32(c.word4), io.f64(c.real1);
    }
    for (auto& t : d.sxfLineTypes) io.u32(t.pattern), io.u32(t.word2), io.u32(t.word3), io.u32(t.word4);  // row 28
    for (auto& t : d.sxfLineTypes) {                                     // row 29
      io.Str(t.name, StrRule::kClean);
      io.u32(t.segmentCount);
      // The whole array of ten pitches is stored whatever segmentCount says, so the size of this
      // part does not depend on the count.
      io.f64(t.pitches);
    }
  }
  // These last rows are present in every version. The entity stream follows directly after them,
  // so its start depends on each conditional row above having been judged correctly.
  for (auto& row : d.realTable10) io.f64(row.real1), io.f64(row.real2), io.f64(row.real3), io.u32(row.word1);  // row 30
  io.f64(h.real35), io.f64(h.real36), io.f64(h.real37), io.u32(h.word33), io.u32(h.word34);  // row 31
  io.f64(h.real38), io.f64(h.real39), io.u32(h.word35);
  io.f64(h.real40), io.f64(h.real41), io.f64(h.real42), io.f64(h.real43), io.f64(h.real44), io.f64(h.real45);
}

}  // namespace quorrin
