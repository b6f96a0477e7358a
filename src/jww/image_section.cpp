#include "jww/image_section.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "jww/string_forms.h"
#include "util/sjis.h"

namespace quorrin {

namespace {

constexpr std::string_view kImageReferencePrefix = "^@BM%temp%";
constexpr std::size_t kMinImageEntryBytes = 1 + 4;  // an empty name and a size

bool WriteWorkFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (f) f.close();
  if (f) return true;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return false;
}

void Mark(TBoundImages& images, std::string_view text) {
  const std::string ref = ImageReference(text);
  if (ref.empty()) return;
  for (TBindImageType& image : images.images) {
    if (SjisUpperLatin(image.name.bytes).starts_with(ref)) {
      image.used = true;
      return;
    }
  }
}

void MarkTexts(TBoundImages& images, const std::vector<TEntJwwRef>& order, const TEntityArrays& a) {
  for (const TEntJwwRef& e : order)
    if (e.kind == kText) Mark(images, a.texts.at(static_cast<std::size_t>(e.index)).text.bytes);
}

}  // namespace

std::string ImageReference(std::string_view text) {
  if (text.size() < kImageReferencePrefix.size() + 1 || !text.starts_with(kImageReferencePrefix)) return {};
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {};
  return SjisUpperLatin(text.substr(kImageReferencePrefix.size(), comma - kImageReferencePrefix.size()));
}

void ReadImageSection(InArchive& in, TBoundImages& images) {
  images.ClearBoundImages();
  std::uint32_t count;
  in.u32(count);
  if (count == 0) return;
  in.RequireItems(count, kMinImageEntryBytes, "an image count");
  images.images.resize(count);
  for (TBindImageType& image : images.images) {
    in.Str(image.name, StrRule::kPlain);
    // Whether data follows depends on the name as stored, before control characters go.
    const bool hasData = !image.name.empty();
    DropControlCharsInPlace(image.name);
    in.u32(image.size);
    if (!hasData || image.size == 0) continue;
    const std::uint8_t* data = in.Take(image.size, "bound image");
    // A name that is not a plain file name never becomes a path: its bytes are stepped over.
    if (!IsPlainFileName(image.name.bytes)) continue;
    if (!WriteWorkFile(images.WorkPath(image), data, image.size))
      in.Fail("cannot keep bound image \"" + DisplayText(image.name) + "\" in the work folder " + images.WorkFolder().string());
  }
}

void WriteImageSection(OutArchive& out, TJwwData& d) {
  TBoundImages& images = d.boundImages;
  for (TBindImageType& image : images.images) image.used = false;
  MarkTexts(images, d.entityIndex, d);
  for (const TEntJwwBlockDef& def : d.blockDefs) MarkTexts(images, def.entities, def);

  std::uint32_t marked = 0;
  for (TBindImageType& image : images.images) {
    std::error_code ec;
    if (image.used && !(IsPlainFileName(image.name.bytes) && std::filesystem::is_regular_file(images.WorkPath(image), ec))) image.used = false;
    marked += image.used;
  }
  out.u32(marked);
  for (const TBindImageType& image : images.images) {
    if (!image.used) continue;
    std::ifstream f(images.WorkPath(image), std::ios::binary);
    if (!f.is_open()) throw std::runtime_error("cannot open bound image \"" + DisplayText(image.name) + "\" in the work folder");
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!f.good() && !f.eof()) throw std::runtime_error("cannot read bound image \"" + DisplayText(image.name) + "\" from the work folder");
    if (bytes.size() > 0xFFFFFFFFu) throw std::runtime_error("bound image \"" + DisplayText(image.name) + "\" is larger than a drawing can hold");
    out.Str(image.name, StrRule::kClean);
    out.u32(static_cast<std::uint32_t>(bytes.size()));
    out.Bytes(bytes.data(), bytes.size());
  }
}

}  // namespace quorrin
