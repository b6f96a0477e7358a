// The image section of drawings of version 700 and later.
#pragma once

#include "jww/archive.h"
#include "jww/model.h"

namespace quorrin {

// Reads the section, copying each image with a plain file name into the work folder.
// Throws JwwFormatError when an image is cut short or cannot be kept in the work folder.
void ReadImageSection(InArchive& in, TBoundImages& images);

// Marks the images that some written text refers to and writes them from the work folder.
// Throws std::runtime_error when a marked image's work file cannot be read.
void WriteImageSection(OutArchive& out, TJwwData& d);

// The image name a text refers to ("^@BM%temp%" + name + "," ...), upper-cased; empty when
// the text is no image reference.
std::string ImageReference(std::string_view text);

}  // namespace quorrin
