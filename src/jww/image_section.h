// The image section of drawings of version 700 and later.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jww/archive.h"
#include "jww/model.h"

namespace quorrin {

// One entry of the section: the image's name and size, its bytes after it. The name is read as
// stored (whether bytes follow is decided on it) and written clean.
template <class Io, class I>
void SerializeImageEntry(Io& io, I& image) {
  io.Str(image.name, Io::kReading ? StrRule::kPlain : StrRule::kClean);
  io.u32(image.size);
}

// Reads the section into `images`, keeping the bytes of each image with a plain file name. Throws
// DrawingError when an image is cut short.
void ReadImageSection(InArchive& in, std::vector<TBindImageType>& images);

// Writes the images that some written text refers to: by their very name or, for an image stored
// compressed, by its name less ".gz" (Latin letters in either case).
void WriteImageSection(OutArchive& out, const TJwwData& d);

// The image name a text refers to ("^@BM%temp%" + name + "," ...), upper-cased; empty when
// the text is no image reference.
std::string ImageReference(std::string_view text);

}  // namespace quorrin
