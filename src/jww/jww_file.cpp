#include "jww/jww_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "jww/archive.h"
#include "jww/header_io.h"
#include "jww/object_stream.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

constexpr char kSignature[] = "JwwData.";

void WriteTo(OutArchive& out, TJwwData& d, std::int32_t version) {
  d.header.signature = kSignature;
  WriteHeader(out, d, version);
  WriteEntityStream(out, d);
}

}  // namespace

bool HasSignature(const std::uint8_t* data, std::size_t size) {
  return size >= kSignatureSize && std::memcmp(data, kSignature, kSignatureSize) == 0;
}

namespace {

bool ReadFrom(TJwwData& d, InArchive& in) {
  d.Reset();
  try {
    ReadHeader(in, d);
  } catch (const JwwFormatError& e) {
    d.lastError = std::string(e.what()) + " (in the header, at byte " + std::to_string(e.offset()) + ")";
    // A drawing whose version is too old gets no block usage pass: nothing of it was read.
    if (d.header.version >= kMinVersion) d.ComputeBlockUsage();
    return false;
  } catch (const std::bad_alloc&) {
    d.lastError = "not enough memory";
    return false;
  }
  bool ok = true;
  try {
    ReadEntityStream(in, d);
  } catch (const JwwFormatError& e) {
    d.lastError = std::string(e.what()) + " (at byte " + std::to_string(e.offset()) + ")";
    ok = false;
  } catch (const std::bad_alloc&) {
    d.lastError = "not enough memory";
    ok = false;
  }
  d.ComputeBlockUsage();
  return ok;
}

}  // namespace

bool ReadDrawing(TJwwData& d, const std::uint8_t* data, std::size_t size) {
  InArchive in(data, size);
  return ReadFrom(d, in);
}

std::string WriteDrawing(TJwwData& d, std::int32_t version, std::size_t* valuesWrittenAsZero) {
  OutArchive out;
  WriteTo(out, d, version);
  if (valuesWrittenAsZero) *valuesWrittenAsZero = out.nonFiniteWrittenAsZero();
  return out.TakeBuffer();
}

bool TJwwData::CheckSignature(const std::string& path) {
  InputFile f;
  if (!f.Open(PathFromUtf8(path))) return false;
  std::uint8_t head[kSignatureSize];
  const std::size_t n = f.ReadAt(0, head, sizeof head);
  return HasSignature(head, n);
}

bool TJwwData::LoadFromFile(const std::string& path) {
  InputFile f;
  if (!f.Open(PathFromUtf8(path))) {
    Reset();
    lastError = "cannot be opened: " + f.error().text;
    return false;
  }
  InArchive in(f);
  return ReadFrom(*this, in);
}

// The drawing is written to a temporary file beside the target, flushed to the disk, and only
// then renamed over the target: a write that fails or is cut off leaves the target as it was.
bool TJwwData::SaveToFile(const std::string& path, std::int32_t version) {
  lastError.clear();
  const std::filesystem::path target = PathFromUtf8(path);
  RemoveLeftoverTemporaries(target);
  AtomicFile file;
  if (!file.Open(target)) {
    lastError = file.error();
    return false;
  }
  try {
    OutArchive out(&file);
    WriteTo(out, *this, version);
    if (!out.Flush()) {
      lastError = file.error();
      return false;
    }
  } catch (const std::exception& e) {
    lastError = e.what();
    return false;
  }
  if (!file.Commit(ReplaceRule::kKeepTarget)) {
    lastError = file.error();
    return false;
  }
  return true;
}

}  // namespace quorrin
