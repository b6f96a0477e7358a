// Reading a drawing from bytes and writing one to bytes; the file drivers of TJwwData
// (LoadFromFile, SaveToFile) are built on these.
#pragma once

#include <cstdint>
#include <string>

#include "jww/drawing_result.h"
#include "jww/model.h"
#include "jww/window_storage.h"
#include "platform/input_file.h"

namespace quorrin {

// Resets the drawing and reads it from the bytes. On failure what was read before the failure
// stays in the drawing.
DrawingResult ReadDrawing(TJwwData& d, const std::uint8_t* data, std::size_t size, RecordsKept kept = RecordsKept::kAll);
// The same from a file open already, from its first byte: the handle tells what file was read
// (InputFile::identity), so that a caller can know it again before replacing it. `window`: the
// storage of the reader's file window, when the caller keeps one from drawing to drawing; `room`:
// the room taken for the drawing's records.
DrawingResult ReadDrawing(TJwwData& d, InputFile& file, WindowStorage* window = nullptr, RecordRoom room = RecordRoom::kAsRead);

struct WrittenDrawing {
  DrawingResult result;
  std::string bytes;
  // Values that were not finite numbers (carried from a damaged source), written as 0.
  std::size_t valuesWrittenAsZero = 0;
};

// The whole drawing in the form of `version`, in memory; in the room of `storage` where that is
// large enough (a caller that writes one drawing after another gives back the last bytes).
// `expectedSize`: about how large the output will be (a converted drawing, about its source's
// size), taken at once so that a large output is not moved as it grows; a hint, never a limit.
WrittenDrawing WriteDrawing(const TJwwData& d, std::int32_t version, std::string storage = {}, std::size_t expectedSize = 0);

// Room for the output of a conversion of a source of `sourceSize` bytes holding `entities` entities,
// to which the dissolved inserts added `placed`: the source's size and as many bytes again for each
// entity placed as the source's entities take on average, and a little over.
std::size_t ConvertedSizeHint(std::uint64_t sourceSize, std::size_t entities = 0, std::size_t placed = 0);

}  // namespace quorrin
