#include "jww/image_section.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "jww/entity_kinds.h"
#include "jww/string_forms.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

constexpr std::string_view kImageReferencePrefix = "^@BM%temp%";
constexpr std::string_view kCompressedSuffix = ".GZ";  // upper-cased, as references are
constexpr std::size_t kMinImageEntryBytes = 1 + 4;  // an empty name and a size

// The images that some text of the drawing, or of a definition written with it, refers to. A
// reference names one image file: the image stored under that very name, or its compressed form,
// stored under the name followed by ".gz" (the program that shows the drawing unpacks it under
// the name referred to); both are kept where both are bound. Names are compared with their Latin
// letters upper-cased, as file names are on the system that shows drawings, so of two images whose
// names differ only in case the first in list order is the one that stands under the name. A name
// that merely begins with the reference is another file and is never taken for it.
std::vector<bool> ReferencedImages(const TJwwData& d) {
  std::vector<bool> referenced(d.boundImages.size(), false);
  if (referenced.empty()) return referenced;  // most drawings bind none: their texts need no look
  std::unordered_map<std::string, std::size_t> firstWithName;
  for (std::size_t i = 0; i < d.boundImages.size(); ++i) firstWithName.emplace(SjisUpperLatin(d.boundImages[i].name.bytes), i);
  const auto markNamed = [&](const std::string& name) {
    if (const auto it = firstWithName.find(name); it != firstWithName.end()) referenced[it->second] = true;
  };
  std::string ref;
  const auto mark = [&](const std::vector<TEntJwwRef>& order, const TEntityArrays& a) {
    for (const TEntJwwRef& e : order) {
      if (e.kind != kText) continue;
      const TEntJwwMoji* text = RecordAt<TEntJwwMoji>(a, e.index);
      if (!text) continue;
      ref = ImageReference(text->text.bytes);
      if (ref.empty()) continue;
      markNamed(ref);
      ref += kCompressedSuffix;
      markNamed(ref);
    }
  };
  mark(d.entityIndex, d);
  for (const TEntJwwBlockDef& def : d.blockDefs) mark(def.entities, def);
  return referenced;
}

// The bytes written under each name. Images are files of one folder to the program that shows the
// drawing: of two images with one name the later one's bytes stand under it, and an entry of that
// name without bytes of its own shows them too.
std::unordered_map<std::string_view, const std::string*> BytesByName(const std::vector<TBindImageType>& images) {
  std::unordered_map<std::string_view, const std::string*> byName;
  for (const TBindImageType& image : images)
    if (!image.data.empty()) byName[image.name.bytes] = &image.data;
  return byName;
}

}  // namespace

std::string ImageReference(std::string_view text) {
  if (text.size() < kImageReferencePrefix.size() + 1 || !text.starts_with(kImageReferencePrefix)) return {};
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {};
  return SjisUpperLatin(text.substr(kImageReferencePrefix.size(), comma - kImageReferencePrefix.size()));
}

void ReadImageSection(InArchive& in, std::vector<TBindImageType>& images) {
  images.clear();
  std::uint32_t count;
  in.u32(count);
  if (count == 0) return;
  in.RequireItems(count, kMinImageEntryBytes, "an image count");
  images.resize(count);
  for (TBindImageType& image : images) {
    SerializeImageEntry(in, image);
    // Whether data follows depends on the name as stored, before control characters go.
    const bool hasData = !image.name.empty();
    DropControlCharsInPlace(image.name);
    if (!hasData || image.size == 0) continue;
    const std::uint8_t* data = in.Take(image.size, "bound image");
    // An image whose name is not a plain file name is stepped over: it is never written back.
    if (IsPlainFileName(image.name.bytes)) image.data.assign(reinterpret_cast<const char*>(data), image.size);
  }
}

void WriteImageSection(OutArchive& out, const TJwwData& d) {
  // Written: the images a text refers to that have bytes under their name.
  const std::vector<bool> referenced = ReferencedImages(d);
  const auto byName = BytesByName(d.boundImages);
  std::vector<const std::string*> written(referenced.size(), nullptr);
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!referenced[i]) continue;
    const auto it = byName.find(d.boundImages[i].name.bytes);
    if (it != byName.end()) written[i] = it->second;
  }
  out.u32(static_cast<std::uint32_t>(std::count_if(written.begin(), written.end(), [](const std::string* b) { return b != nullptr; })));
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!written[i]) continue;
    TBindImageType entry;
    entry.name = d.boundImages[i].name;
    entry.size = static_cast<std::uint32_t>(written[i]->size());
    SerializeImageEntry(out, std::as_const(entry));
    out.Bytes(written[i]->data(), written[i]->size());
  }
}

}  // namespace quorrin
