#include "jww/jww_file.h"

#include <new>

#include "jww/archive.h"
#include "jww/header_io.h"
#include "jww/object_stream.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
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

DrawingResult ReadFrom(TJwwData& d, InArchive& in) {
  d.Reset();
  try {
    ReadHeader(in, d);
  } catch (const DrawingError& e) {
    return ReadingStopped(e, "in the header, ");
  } catch (const std::bad_alloc&) {
    return Failed(DrawingFailure::kNoMemory, in.pos(), "cannot be read: not enough memory");
  }
  try {
    ReadEntityStream(in, d);
  } catch (const DrawingError& e) {
    return ReadingStopped(e, "");
  } catch (const std::bad_alloc&) {
    return Failed(DrawingFailure::kNoMemory, in.pos(), "cannot be read: not enough memory");
  }
  return {};
}

void WriteTo(OutArchive& out, const TJwwData& d, std::int32_t version) {
  WriteHeader(out, d, version);
  WriteEntityStream(out, d);
}

DrawingResult WritingStopped(const DrawingError& e) {
  return Failed(e.failure(), 0, std::string("cannot be written: ") + e.what(), e.system());
}

}  // namespace

DrawingResult ReadDrawing(TJwwData& d, const std::uint8_t* data, std::size_t size) {
  InArchive in(data, size);
  return ReadFrom(d, in);
}

DrawingResult ReadDrawing(TJwwData& d, InputFile& file) {
  InArchive in(file);
  return ReadFrom(d, in);
}

WrittenDrawing WriteDrawing(const TJwwData& d, std::int32_t version) {
  WrittenDrawing w;
  try {
    OutArchive out;
    WriteTo(out, d, version);
    w.valuesWrittenAsZero = out.nonFiniteWrittenAsZero();
    w.bytes = out.TakeBuffer();
  } catch (const DrawingError& e) {
    w.result = WritingStopped(e);
  } catch (const std::bad_alloc&) {
    w.result = Failed(DrawingFailure::kNoMemory, 0, "cannot be written: not enough memory");
  }
  return w;
}

DrawingResult TJwwData::LoadFromFile(const std::string& path) {
  InputFile f;
  if (!f.Open(PathFromUtf8(path))) {
    Reset();
    return Failed(DrawingFailure::kSystem, 0, "cannot be opened: " + f.error().text, f.error().kind);
  }
  InArchive in(f);
  return ReadFrom(*this, in);
}

// The drawing is written to a temporary file beside the target, flushed to the disk, and only
// then put in the target's place: a write that fails or is cut off leaves the target as it was.
DrawingResult TJwwData::SaveToFile(const std::string& path, std::int32_t version) const {
  const std::filesystem::path target = PathFromUtf8(path);
  RemoveLeftoverTemporaries(target);
  AtomicFile file;
  const auto systemFailure = [&] { return Failed(DrawingFailure::kSystem, 0, "cannot be written: " + file.error(), file.errorKind()); };
  if (!file.Open(target)) return systemFailure();
  try {
    OutArchive out(&file);
    WriteTo(out, *this, version);
    if (!out.Flush()) return systemFailure();
  } catch (const DrawingError& e) {
    return WritingStopped(e);
  } catch (const std::bad_alloc&) {
    return Failed(DrawingFailure::kNoMemory, 0, "cannot be written: not enough memory");
  }
  if (!file.Commit(ReplaceRule::kKeepTarget)) return systemFailure();
  return {};
}

}  // namespace quorrin
