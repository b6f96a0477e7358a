#include "jww/jww_file.h"

#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "jww/archive.h"
#include "jww/header_io.h"
#include "jww/object_stream.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/memory_hints.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

DrawingResult Failed(DrawingFailure failure, std::uint64_t offset, std::string message, SystemErrorKind system = SystemErrorKind::kNone) {
  DrawingResult r;
  r.failure = failure;
  r.offset = offset;
  r.system = system;
  r.message = std::move(message);
  return r;
}

// The result of a reading that stopped, in words. `part` says where damage lies ("in the header").
DrawingResult ReadingStopped(const DrawingError& e, const char* part) {
  switch (e.failure()) {
    case DrawingFailure::kDamaged:
      return Failed(e.failure(), e.offset(), std::string("cannot be read: ") + e.what() + " (" + part + "at byte " + std::to_string(e.offset()) + ")");
    case DrawingFailure::kTooOld:
      return Failed(e.failure(), e.offset(), std::string("cannot be read: ") + e.what());
    default:
      return Failed(e.failure(), e.offset(), e.what(), e.system());
  }
}

// Reads the drawing from the start in one layout of the header. A drawing ends with its last
// section: bytes after it are damage, never dropped without a word.
DrawingResult ReadLayout(TJwwData& d, InArchive& in, bool row14Before300, RecordsKept kept, RecordRoom room) {
  in.Rewind(0);
  d.Reset();
  d.row14Before300 = row14Before300;
  try {
    ReadHeader(in, d);
  } catch (const DrawingError& e) {
    return ReadingStopped(e, "in the header, ");
  } catch (const std::bad_alloc&) {
    return Failed(DrawingFailure::kNoMemory, in.pos(), "cannot be read: not enough memory");
  }
  try {
    ReadEntityStream(in, d, kept, room);
    if (!in.AtEnd())
      throw DrawingError(DrawingFailure::kDamaged, in.pos(), std::to_string(in.remaining()) + " bytes follow the end of its last section");
  } catch (const DrawingError& e) {
    return ReadingStopped(e, "");
  } catch (const std::bad_alloc&) {
    return Failed(DrawingFailure::kNoMemory, in.pos(), "cannot be read: not enough memory");
  }
  return {};
}

// Drawings of versions 231 to 299 are found with header row 14 and without it: the layout read is
// the one whose sections end exactly where the file does.
DrawingResult ReadFrom(TJwwData& d, InArchive& in, RecordsKept kept = RecordsKept::kAll, RecordRoom room = RecordRoom::kAsRead) {
  const DrawingResult without = ReadLayout(d, in, false, kept, room);
  const std::int32_t v = d.header.version;
  if (without || without.failure != DrawingFailure::kDamaged || v <= kNineRowTableAbove || v >= kHeaderRow14Version) return without;
  const DrawingResult with = ReadLayout(d, in, true, kept, room);
  if (with || with.offset >= without.offset) return with;
  // Neither fits: the layout that reads further is the likelier one; what it read stays.
  return ReadLayout(d, in, false, kept, room);
}

void WriteTo(OutArchive& out, const TJwwData& d, std::int32_t version) {
  WriteHeader(out, d, version);
  WriteEntityStream(out, d);
}

DrawingResult WritingStopped(const DrawingError& e) {
  return Failed(e.failure(), 0, std::string("cannot be written: ") + e.what(), e.system());
}

// The result of an exception that no step expected. Its words need memory too: when even that
// fails, the result goes without them.
DrawingResult Unexpected(DrawingFailure failure, const char* doing, const char* what) noexcept {
  DrawingResult r;
  r.failure = failure;
  try {
    r.message = std::string(doing) + what;
  } catch (...) {
  }
  return r;
}

// Runs a reading or writing so that no exception leaves it: a lack of memory is reported as such,
// anything else as a drawing that cannot be handled.
template <class Step>
DrawingResult NothingEscapes(const char* doing, Step&& step) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return Unexpected(DrawingFailure::kNoMemory, doing, "not enough memory");
  } catch (const std::length_error&) {
    return Unexpected(DrawingFailure::kNoMemory, doing, "not enough memory");
  } catch (const std::exception& e) {
    return Unexpected(DrawingFailure::kDamaged, doing, e.what());
  } catch (...) {
    return Unexpected(DrawingFailure::kDamaged, doing, "an unknown error");
  }
}

}  // namespace

DrawingResult ReadDrawing(TJwwData& d, const std::uint8_t* data, std::size_t size, RecordsKept kept) {
  return NothingEscapes("cannot be read: ", [&] {
    InArchive in(data, size);
    return ReadFrom(d, in, kept);
  });
}

DrawingResult ReadDrawing(TJwwData& d, InputFile& file, WindowStorage* window, RecordRoom room) {
  InArchive in(file, window);
  return ReadFrom(d, in, RecordsKept::kAll, room);
}

WrittenDrawing WriteDrawing(const TJwwData& d, std::int32_t version, std::string storage, std::size_t expectedSize) {
  WrittenDrawing w;
  w.result = NothingEscapes("cannot be written: ", [&]() -> DrawingResult {
    if (storage.capacity() < expectedSize) {
      try {
        storage.reserve(expectedSize);
        // Only what is written is ever touched: the hint may be larger than the output.
        PrepareForFilling(storage.data(), 0, storage.capacity());
      } catch (const std::exception&) {
        // Only a hint (too large to take, or more than a string can hold): the output grows as it
        // is written instead.
      }
    }
    try {
      OutArchive out(nullptr, std::move(storage));
      WriteTo(out, d, version);
      w.valuesWrittenAsZero = out.nonFiniteWrittenAsZero();
      w.bytes = out.TakeBuffer();
    } catch (const DrawingError& e) {
      return WritingStopped(e);
    }
    return {};
  });
  return w;
}

std::size_t ConvertedSizeHint(std::uint64_t sourceSize, std::size_t entities, std::size_t placed) {
  // A hint too large for memory is no hint: the output then grows as it is written.
  constexpr std::uint64_t kLargest = std::numeric_limits<std::size_t>::max() / 4;
  if (sourceSize > kLargest) return 0;
  const long double added = entities == 0 ? 0.0L : static_cast<long double>(sourceSize) * static_cast<long double>(placed) / static_cast<long double>(entities);
  const long double hint = static_cast<long double>(sourceSize) * 17 / 16 + added;
  return hint > static_cast<long double>(kLargest) ? 0 : static_cast<std::size_t>(hint);
}

DrawingResult TJwwData::LoadFromFile(const std::string& path, RecordsKept kept) {
  return NothingEscapes("cannot be read: ", [&] {
    InputFile f;
    if (const SystemResult opened = f.Open(PathFromUtf8(path)); !opened) {
      Reset();
      return Failed(DrawingFailure::kSystem, 0, "cannot be opened: " + opened.text, opened.kind);
    }
    InArchive in(f);
    return ReadFrom(*this, in, kept);
  });
}

// The drawing is written to a temporary file beside the target, flushed to the disk, and only
// then put in the target's place: a write that fails or is cut off leaves the target as it was.
DrawingResult TJwwData::SaveToFile(const std::string& path, std::int32_t version) const {
  return NothingEscapes("cannot be written: ", [&] {
    const std::filesystem::path target = PathFromUtf8(path);
    RemoveLeftoverTemporaries(target);
    AtomicFile file;
    const auto systemFailure = [](const SystemResult& why) { return Failed(DrawingFailure::kSystem, 0, "cannot be written: " + why.message, why.kind); };
    if (const SystemResult opened = file.Open(target); !opened) return systemFailure(opened);
    try {
      OutArchive out(&file);
      WriteTo(out, *this, version);
      if (const SystemResult flushed = out.Flush(); !flushed) return systemFailure(flushed);
    } catch (const DrawingError& e) {
      return WritingStopped(e);
    }
    if (const SystemResult committed = file.Commit(ReplaceRule::kKeepTarget); !committed) return systemFailure(committed);
    return DrawingResult{};
  });
}

}  // namespace quorrin
