#include "jww/image_section.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

#include "jww/entity_kinds.h"
#include "jww/string_forms.h"
#include "platform/input_file.h"
#include "platform/path_text.h"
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

// The images that some text of the drawing, or of a definition written with it, refers to.
std::vector<bool> ReferencedImages(const TJwwData& d) {
  std::vector<bool> referenced(d.boundImages.images.size(), false);
  const auto mark = [&](const std::vector<TEntJwwRef>& order, const TEntityArrays& a) {
    for (const TEntJwwRef& e : order) {
      if (e.kind != kText) continue;
      const TEntJwwMoji* text = RecordAt<TEntJwwMoji>(a, e.index);
      if (!text) continue;
      const std::string ref = ImageReference(text->text.bytes);
      if (ref.empty()) continue;
      for (std::size_t i = 0; i < referenced.size(); ++i) {
        if (SjisUpperLatin(d.boundImages.images[i].name.bytes).starts_with(ref)) {
          referenced[i] = true;
          break;
        }
      }
    }
  };
  mark(d.entityIndex, d);
  for (const TEntJwwBlockDef& def : d.blockDefs) mark(def.entities, def);
  return referenced;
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
    SerializeImageEntry(in, image);
    // Whether data follows depends on the name as stored, before control characters go.
    const bool hasData = !image.name.empty();
    DropControlCharsInPlace(image.name);
    if (!hasData || image.size == 0) continue;
    const std::size_t at = in.pos();
    const std::uint8_t* data = in.Take(image.size, "bound image");
    // A name that is not a plain file name never becomes a path: its bytes are stepped over.
    if (!IsPlainFileName(image.name.bytes)) continue;
    images.WorkFolder();  // made when the first image needs it
    if (!WriteWorkFile(images.WorkPath(image), data, image.size))
      throw DrawingError(DrawingFailure::kSystem, at,
                         "cannot keep bound image \"" + DisplayText(image.name) + "\" in the work folder " + PathToUtf8(images.WorkFolder()),
                         SystemErrorKind::kOther);
  }
}

void WriteImageSection(OutArchive& out, const TJwwData& d) {
  const TBoundImages& images = d.boundImages;
  // Written: the images a text refers to whose bytes the work folder holds.
  std::vector<bool> written = ReferencedImages(d);
  for (std::size_t i = 0; i < written.size(); ++i) {
    const TBindImageType& image = images.images[i];
    std::error_code ec;
    written[i] = written[i] && !images.workFolder().empty() && IsPlainFileName(image.name.bytes) &&
                 std::filesystem::is_regular_file(images.WorkPath(image), ec);
  }
  out.u32(static_cast<std::uint32_t>(std::count(written.begin(), written.end(), true)));
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!written[i]) continue;
    TBindImageType image = images.images[i];
    std::string bytes;
    SystemError why;
    if (!ReadWholeFile(images.WorkPath(image), bytes, &why))
      throw DrawingError(DrawingFailure::kSystem, 0, "cannot read bound image \"" + DisplayText(image.name) + "\" from the work folder: " + why.text, why.kind);
    if (bytes.size() > 0xFFFFFFFFu) throw DrawingError(DrawingFailure::kDamaged, 0, "bound image \"" + DisplayText(image.name) + "\" is larger than a drawing can hold");
    image.size = static_cast<std::uint32_t>(bytes.size());
    SerializeImageEntry(out, std::as_const(image));
    out.Bytes(bytes.data(), bytes.size());
  }
}

}  // namespace quorrin
