// Images bound inside drawings of version 700 and later.
//
// The drawing carries each image's bytes as they were read; writing puts back every image that
// some text of the written drawing still refers to. The images are never decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "jww/jww_string.h"

namespace quorrin {

struct TBindImageType {
  JwwString name;          // the image's file name as stored in the drawing
  std::uint32_t size = 0;  // number of data bytes in the drawing
  // The image's bytes, kept only for an image that can be written back: one whose name is a plain
  // file name and that has bytes. Empty for any other.
  std::string data;
  bool operator==(const TBindImageType&) const = default;
};

// True when the name is a plain file name, the only kind of image name that is kept and written
// back: a program that shows the drawing extracts its images into a folder under their names, and
// a name with folder parts would lead out of it. A plain name holds none of "\" and ":" (taken by
// characters, so that a trail byte never counts), no byte "/" or zero (a file system sees those
// whatever character they belong to), and it is neither "." nor "..".
bool IsPlainFileName(std::string_view name);

}  // namespace quorrin
