// The two archives that the layout descriptions drive: InArchive reads a drawing from bytes,
// OutArchive writes one. A layout is written once, as a template over the archive, so that
// reading and writing cannot drift apart.
//
// Every InArchive primitive checks the bytes that remain and throws DrawingError (with the
// position and a reason) when they cannot hold what is asked; counts and lengths are checked
// against the remaining bytes before anything is allocated.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "jww/drawing_result.h"
#include "jww/jww_string.h"
#include "jww/model.h"
#include "jww/window_storage.h"
#include "platform/atomic_file.h"
#include "platform/input_file.h"

namespace quorrin {

// Version thresholds of the format.
constexpr std::int32_t kMinVersion = 220;
constexpr std::int32_t kHeaderRow23Version = 223;
constexpr std::int32_t kHeaderRow24Version = 225;
constexpr std::int32_t kHeaderRow25Version = 230;
constexpr std::int32_t kNineRowTableAbove = 230;  // above this, the header's nine-row table has 8 rows of 28 bytes
constexpr std::int32_t kHeaderRow14Version = 300;
constexpr std::int32_t kPenWidthVersion = 351;       // the 15-byte attribute block
constexpr std::int32_t kSxfVersion = 420;            // SXF tables, extended dimensions, no old-code mapping
constexpr std::int32_t kWord8UnclampedAbove = 420;
constexpr std::int32_t kWord25TensVersion = 600;
constexpr std::int32_t kBoundImageVersion = 700;

// Why reading or writing a drawing stopped: what failed, where, and why. The file drivers turn it
// into their DrawingResult; nothing else sees it.
class DrawingError : public std::runtime_error {
 public:
  DrawingError(DrawingFailure failure, std::uint64_t offset, const std::string& what, SystemErrorKind system = SystemErrorKind::kNone)
      : std::runtime_error(what), failure_(failure), offset_(offset), system_(system) {}
  DrawingFailure failure() const { return failure_; }
  std::uint64_t offset() const { return offset_; }
  SystemErrorKind system() const { return system_; }

 private:
  DrawingFailure failure_;
  std::uint64_t offset_;
  SystemErrorKind system_;
};

// How a string is read and written.
enum class StrRule {
  kPlain,       // read and written as it is (the memo)
  kClean,       // read without control characters; written as held (header names, image names)
  kEntityName,  // read without control characters; written through SanitizeText (block names)
  kEntityText,  // as kEntityName, and cut to 255 bytes on reading (texts and font names)
};

class InArchive {
 public:
  static constexpr bool kReading = true;

  // Reads bytes held in memory.
  InArchive(const std::uint8_t* data, std::size_t size) : window_(data), cur_(data), end_(data + size), size_(size) {}
  // Reads an open file through a window, so that a drawing is never held in memory twice (as
  // bytes and as the model): the window's own, or the one `storage` lends. A file that shrinks
  // while it is read reads as cut short.
  explicit InArchive(InputFile& file, WindowStorage* storage = nullptr)
      : file_(&file), storage_(storage != nullptr ? storage : &ownStorage_), size_(static_cast<std::size_t>(file.size())) {}
  InArchive(const InArchive&) = delete;
  InArchive& operator=(const InArchive&) = delete;

  std::int32_t version = 0;
  // While set, Str checks and steps over a string without making it (a pass that only counts).
  bool skipStrings = false;

  std::size_t pos() const { return base_ + static_cast<std::size_t>(cur_ - window_); }
  std::size_t remaining() const { return size_ - pos(); }
  bool AtEnd() const { return pos() == size_; }
  // Goes back to a position read before.
  void Rewind(std::size_t pos);

  // Damage at the current position.
  [[noreturn]] void Fail(const std::string& what) const { throw DrawingError(DrawingFailure::kDamaged, pos(), what); }

  // Fails unless n items of at least `itemBytes` bytes each can still follow.
  void RequireItems(std::uint64_t n, std::uint64_t itemBytes, const char* what) const {
    if (itemBytes == 0) itemBytes = 1;
    if (n > remaining() / itemBytes) Fail(std::string(what) + " of " + std::to_string(n) + " cannot fit in the " + std::to_string(remaining()) + " bytes that remain");
  }

  // The next n bytes; valid until the next call. The window always lies inside the file, so one
  // comparison with its end checks a value against the bytes that remain; only a value the window
  // does not hold goes to the file (or fails).
  const std::uint8_t* Take(std::size_t n, const char* what = "value") {
    if (static_cast<std::size_t>(end_ - cur_) < n) Refill(n, what);
    const std::uint8_t* p = cur_;
    cur_ += n;
    return p;
  }

  void u8(std::uint8_t& v) { v = *Take(1); }
  void u16(std::uint16_t& v) { v = Load<std::uint16_t>(); }
  void u32(std::uint32_t& v) { v = Load<std::uint32_t>(); }
  void i32(std::int32_t& v) { v = Load<std::int32_t>(); }
  void f64(double& v) { v = Load<double>(); }
  template <std::size_t N>
  void f64(std::array<double, N>& a) {
    for (double& v : a) f64(v);
  }
  // Reserved bytes: read and dropped.
  void Reserved(std::size_t n) { Take(n, "reserved field"); }

  void Common(TEntJwwCommon& c, std::uint32_t /*kind*/);
  void Str(JwwString& s, StrRule rule);
  // A list count: u16, or 0xFFFF and a u32.
  std::uint32_t Count();
  // The first 8 bytes; anything but "JwwData." ends the reading as no drawing.
  void Signature(std::string& s);
  // The format version; one older than the oldest read ends the reading. Sets `version`.
  void Version(std::int32_t& v);

 private:
  template <class T>
  T Load() {
    T v;
    std::memcpy(&v, Take(sizeof(T)), sizeof(T));
    return v;
  }
  // Moves the file window to start at the current position and hold at least n bytes; fails
  // when fewer remain.
  [[gnu::noinline]] void Refill(std::size_t n, const char* what);

  InputFile* file_ = nullptr;
  WindowStorage ownStorage_;
  WindowStorage* storage_ = &ownStorage_;  // where the file window is
  // The window: the bytes from file position base_ on, read up to cur_, held up to end_.
  const std::uint8_t* window_ = nullptr;
  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::size_t base_ = 0;
  std::size_t size_;
};

// Writes into a buffer that is handed to a file whenever it grows large; with no file, the
// whole output stays in the buffer. A write error is remembered and reported by Flush.
class OutArchive {
 public:
  static constexpr bool kReading = false;

  // `storage`: a string whose room the buffer may take (a caller that writes one drawing after
  // another gives back the last output), so that it is allocated once.
  explicit OutArchive(AtomicFile* file = nullptr, std::string storage = {}) : file_(file), buffer_(std::move(storage)) {
    buffer_.clear();  // the room stays, unfilled until the buffer grows into it
    cur_ = end_ = buffer_.data();
  }
  OutArchive(const OutArchive&) = delete;
  OutArchive& operator=(const OutArchive&) = delete;

  std::int32_t version = 0;

  void u8(std::uint8_t v) { Put(&v, 1); }
  void u16(std::uint16_t v) { Store(v); }
  void u32(std::uint32_t v) { Store(v); }
  void i32(std::int32_t v) { Store(v); }
  // No NaN or infinity is ever written: such a value, carried from a damaged source, becomes 0,
  // and is counted so that the user can be told.
  void f64(double v) {
    if (IsFinite(v)) {
      Store(v);
    } else {
      Store(0.0);
      ++nonFiniteWrittenAsZero_;
    }
  }
  template <std::size_t N>
  void f64(const std::array<double, N>& a) {
    for (double v : a) f64(v);
  }
  void Reserved(std::size_t n) {
    Room(n);
    std::memset(cur_, 0, n);
    cur_ += n;
  }
  void Bytes(const void* p, std::size_t n) { Put(p, n); }

  // The attribute block, normalised for the version and the kind (WriteCommon).
  void Common(const TEntJwwCommon& c, std::uint32_t kind);
  void Str(const JwwString& s, StrRule rule);
  void Count(std::uint32_t n);
  void Signature(const std::string&) { Bytes(kJwwSignature, kJwwSignatureSize); }
  void Version(std::int32_t v) {
    version = v;
    i32(v);
  }

  // Hands what is buffered to the file; the file's first failure, once it has reported one.
  SystemResult Flush();
  // What is buffered: with no file, everything written.
  std::string_view buffer() const { return {buffer_.data(), used()}; }
  std::string TakeBuffer() {
    buffer_.resize(used());
    std::string taken = std::move(buffer_);
    buffer_.clear();
    cur_ = end_ = buffer_.data();
    return taken;
  }
  // How many values that were not finite numbers went out as 0.
  std::size_t nonFiniteWrittenAsZero() const { return nonFiniteWrittenAsZero_; }

 private:
  static constexpr std::size_t kFlushSize = 256 << 10;
  static bool IsFinite(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull;
  }
  template <class T>
  void Store(T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    Put(b, sizeof(T));
  }
  void Put(const void* p, std::size_t n) {
    Room(n);
    std::memcpy(cur_, p, n);
    cur_ += n;
  }
  // Room for n more bytes at cur_: one comparison, unless the buffer is full.
  void Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - cur_) < n) MakeRoom(n);
  }
  // Hands a full buffer to the file, or grows it.
  [[gnu::noinline]] void MakeRoom(std::size_t n);
  std::size_t used() const { return static_cast<std::size_t>(cur_ - buffer_.data()); }

  AtomicFile* file_;
  // The bytes written and not yet handed to the file are [buffer_.data(), cur_); end_ is the end
  // of the buffer's room.
  std::string buffer_;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  SystemResult written_;  // the first failure of the file, which ends writing to it
  std::size_t nonFiniteWrittenAsZero_ = 0;
};

// The byte-string length prefix (MFC's form): a u8 below 0xFF; else 0xFF and a u16 below 0xFFFE;
// else 0xFF, 0xFFFF and a u32.
void WriteStringLength(OutArchive& out, std::uint32_t n);

}  // namespace quorrin
