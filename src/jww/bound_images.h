// Images bound inside drawings of version 700 and later.
//
// Reading copies each image's bytes into a work folder; writing puts back, from there, every
// image that some text of the written drawing still refers to. The images are never decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "jww/jww_string.h"

namespace quorrin {

// The name of an image's work file, from the image's name (code page 932 bytes). On Linux the
// bytes themselves; on Windows, which reads file names as UTF-16 and ignores case, the bytes
// spelled in hex digits, so that every name the Linux side can keep, Windows keeps too, and two
// names that differ only in case stay two files. The name in the drawing is never changed.
std::filesystem::path WorkFileName(std::string_view imageName);

struct TBindImageType {
  JwwString name;          // the image's file name as stored in the drawing
  std::uint32_t size = 0;  // number of data bytes in the drawing
  bool operator==(const TBindImageType&) const = default;
};

// The bound images of one drawing and the private folder that holds their bytes.
class TBoundImages {
 public:
  std::vector<TBindImageType> images;

  // The folder that holds the extracted images. Unless one was chosen with SetWorkFolder,
  // a folder of this object's own is made inside the process's private work folder.
  const std::filesystem::path& WorkFolder();
  void SetWorkFolder(std::filesystem::path folder) { workFolder_ = std::move(folder); }
  // The folder chosen or made so far; empty while none is.
  const std::filesystem::path& workFolder() const { return workFolder_; }

  // Where an image's bytes are kept, in the folder chosen or made so far.
  std::filesystem::path WorkPath(const TBindImageType& image) const { return workFolder_ / WorkFileName(image.name.bytes); }

  void ClearBoundImages() { images.clear(); }
  // Deletes the work files of the listed images stored as ".gz".
  void DeleteWorkImages();
  // Deletes the work files of the listed images, and the unpacked form of ".gz" ones.
  void DeleteWorkImagesUnpacked();
  // The clean-up after a drawing: both deletions, then the list emptied.
  void Release() {
    DeleteWorkImages();
    DeleteWorkImagesUnpacked();
    ClearBoundImages();
  }

 private:
  std::filesystem::path workFolder_;
};

// True when the name can be used as a file name inside the work folder: it holds none of
// "\" and ":" (taken by characters, so that a trail byte never counts), no byte "/" or zero
// (the file system sees those whatever character they belong to), and it is neither "." nor "..".
bool IsPlainFileName(std::string_view name);

}  // namespace quorrin
