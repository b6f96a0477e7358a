#include "jww/jww_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "jww/archive.h"
#include "jww/header_io.h"
#include "jww/object_stream.h"

namespace quorrin {

namespace {

constexpr char kSignature[] = "JwwData.";

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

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
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::uint8_t head[kSignatureSize];
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return HasSignature(head, n);
}

bool TJwwData::LoadFromFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    Reset();
    lastError = SystemError("cannot open");
    if (fd >= 0) ::close(fd);
    return false;
  }
  InArchive in(fd, static_cast<std::size_t>(st.st_size));
  const bool ok = ReadFrom(*this, in);
  ::close(fd);
  return ok;
}

// The drawing is written to a temporary file beside the target, flushed to the disk, and only
// then renamed over the target: a write that fails or is cut off leaves the target as it was.
bool TJwwData::SaveToFile(const std::string& path, std::int32_t version) {
  lastError.clear();
  AtomicFile file;
  if (!file.Open(path)) {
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
  if (!file.Commit(ModeForReplacing(path))) {
    lastError = file.error();
    return false;
  }
  return true;
}

}  // namespace quorrin
