#include "jww/jww_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

// Gives the new file the permissions that a plain create would, or those of the file it replaces.
void SetPermissions(int fd, const std::string& target) {
  struct stat st;
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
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

std::string WriteDrawing(TJwwData& d, std::int32_t version) {
  OutArchive out;
  WriteTo(out, d, version);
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
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.parent_path();
  // The temporary file is named after the target, unless that name would be too long for the
  // file system.
  constexpr std::size_t kMaxNameBytes = 255;
  std::string tempName = "." + target.filename().string() + ".XXXXXX";
  if (tempName.size() > kMaxNameBytes) tempName = ".quorrin-write.XXXXXX";
  std::string temp = (folder / tempName).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    lastError = SystemError("cannot create a file in " + (folder.empty() ? std::string(".") : folder.string()));
    return false;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    lastError = SystemError("cannot write");
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = true;
  try {
    OutArchive out(f);
    WriteTo(out, *this, version);
    if (!out.Flush()) {
      lastError = SystemError("cannot write");
      ok = false;
    }
  } catch (const std::exception& e) {
    lastError = e.what();
    ok = false;
  }
  if (ok && (std::fflush(f) != 0 || ::fsync(fd) != 0)) {
    lastError = SystemError("cannot write");
    ok = false;
  }
  if (ok) SetPermissions(fd, path);
  if (std::fclose(f) != 0 && ok) {
    lastError = SystemError("cannot write");
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    lastError = SystemError("cannot replace " + path);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace quorrin
