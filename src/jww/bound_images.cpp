#include "jww/bound_images.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/folders.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

std::atomic<unsigned> nextFolderNumber{0};

bool EndsWithGz(std::string_view name) {
  if (name.size() < 3) return false;
  const std::string tail = SjisUpperLatin(name.substr(name.size() - 3));
  return tail == ".GZ";
}

void RemoveQuietly(const std::filesystem::path& p) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(p, ec)) std::filesystem::remove(p, ec);
}

}  // namespace

const std::filesystem::path& TBoundImages::WorkFolder() {
  if (workFolder_.empty()) {
    std::string name = std::to_string(nextFolderNumber++);
    name.insert(name.begin(), 'd');
    const std::filesystem::path p = ProcessWorkFolder() / name;
    std::error_code ec;
    std::filesystem::create_directory(p, ec);
    workFolder_ = p;
  }
  return workFolder_;
}

void TBoundImages::DeleteWorkImages() {
  if (workFolder_.empty()) return;
  for (const TBindImageType& image : images)
    if (IsPlainFileName(image.name.bytes) && EndsWithGz(image.name.bytes)) RemoveQuietly(WorkPath(image));
}

void TBoundImages::DeleteWorkImagesUnpacked() {
  if (workFolder_.empty()) return;
  for (const TBindImageType& image : images) {
    std::string_view name = image.name.bytes;
    if (EndsWithGz(name)) name.remove_suffix(3);
    if (IsPlainFileName(name)) RemoveQuietly(workFolder_ / WorkFileName(name));
  }
}

std::filesystem::path WorkFileName(std::string_view imageName) {
#ifdef _WIN32
  // Long names get a hash instead: a file name holds at most 255 characters.
  constexpr std::size_t kMaxHexBytes = 120;
  static const char kHex[] = "0123456789abcdef";
  std::string name;
  if (imageName.size() <= kMaxHexBytes) {
    name = "i";
    for (const char c : imageName) {
      name += kHex[static_cast<unsigned char>(c) >> 4];
      name += kHex[static_cast<unsigned char>(c) & 15];
    }
  } else {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (const char c : imageName) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    name = "h";
    for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 15];
    name += "-" + std::to_string(imageName.size());
  }
  return std::filesystem::path(name);
#else
  return std::filesystem::path(std::string(imageName));
#endif
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The file system splits paths on the byte "/" and ends them at a zero byte, whatever
  // character they belong to.
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  bool plain = true;
  ForEachSjisChar(name, [&](std::size_t pos, std::size_t size) {
    const char c = name[pos];
    if (size == 1 && (c == '\\' || c == ':')) plain = false;
  });
  return plain;
}

}  // namespace quorrin
