#include "app/settings_file.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/file_status.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "util/text_values.h"
#include "util/utf8.h"

namespace quorrin {

namespace {

constexpr int kLineCount = 12;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The numbers and flags are read by the helpers that know the code page 932 spellings (the
// full-width one, the kanji for true); the program holds the lines in UTF-8.
std::int32_t ReadInt(const std::string& line) { return TextToInt(Utf8ToCp932(line)); }
bool ReadBool(const std::string& line) { return TextToBool(Utf8ToCp932(line)); }

// One line without its line end; false at the end of the file.
bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The file's text in UTF-8: after a byte order mark the bytes are UTF-8 already, otherwise code
// page 932 (whose two-byte characters never hold a CR or LF byte). Bytes that are neither become
// U+FFFD, so that a damaged folder shows as damaged.
std::string FileText(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) return ValidUtf8(bytes.substr(kUtf8Bom.size()));
  return Cp932ToUtf8(bytes);
}

// Code page 932 when the text reads back from it unchanged; otherwise UTF-8 after a byte order
// mark, so that no folder's name is lost. Reading back unchanged is more than every character
// having a code: some have the code of another (the wave dash reads back as the full-width tilde).
std::string FileBytes(const std::string& text) {
  bool lossless = false;
  std::string cp932 = Utf8ToCp932(text, &lossless);
  if (lossless && Cp932ToUtf8(cp932) == text) return cp932;
  return std::string(kUtf8Bom) + text;
}

}  // namespace

void TSettings::SetDestination(int option, bool checked) {
  std::array<bool*, 4> flags = {&destDesktop, &destDocuments, &destSourceFolder, &destNamedFolder};
  if (option < 0 || option > 3) return;
  if (!checked) {
    *flags[option] = false;
    return;
  }
  for (bool* f : flags) *f = false;
  *flags[option] = true;
}

TSettings LoadSettings(const std::filesystem::path& path, const std::string& defaultOpenFolder) {
  TSettings s;
  s.openFolder = defaultOpenFolder;
  if (path.empty() || KindOfPath(path) == PathKind::kMissing) return s;
  std::ifstream file(path, std::ios::binary);
  if (!file) return s;
  // A read error ends the bytes where it happened: the lines before it apply, the rest read empty.
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::istringstream in(FileText(bytes));

  std::array<std::string, kLineCount> lines;
  for (std::string& line : lines) ReadLine(in, line);  // past the end every line reads empty

  std::int32_t* numbers[] = {&s.mainLeft, &s.mainTop, &s.progressLeft, &s.progressTop, &s.progressWidth, &s.progressHeight};
  for (int i = 0; i < 6; ++i) *numbers[i] = ReadInt(lines[i]);
  for (int option = 0; option < 4; ++option) s.SetDestination(option, ReadBool(lines[6 + option]));
  s.namedFolder = lines[10];
  s.openFolder = lines[11];
  return s;
}

SystemResult SaveSettings(const std::filesystem::path& path, const TSettings& s) {
  if (path.empty()) return FailedWith("cannot write the settings", path, MakeSystemError(SystemErrorKind::kNotFound));
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty())
    if (SystemResult made = MakeFolders(folder); !made) return made;

  std::string text;
  auto line = [&text](const std::string& value) { text += value + "\r\n"; };
  for (std::int32_t v : {s.mainLeft, s.mainTop, s.progressLeft, s.progressTop, s.progressWidth, s.progressHeight})
    line(std::to_string(v));
  for (bool b : {s.destDesktop, s.destDocuments, s.destSourceFolder, s.destNamedFolder}) line(BoolToText(b));
  line(s.namedFolder);
  line(s.openFolder);

  // A settings file that is a link (kept elsewhere by its user) stays one: the file it leads to is
  // replaced, in its own folder. A link that leads nowhere or loops is left as it is rather than
  // replaced by a file of its own: where the user meant the settings to go is not known.
  const TargetStatus standing = InspectTarget(path);
  if (standing.linkFault != SystemErrorKind::kNone) return FailedWith("cannot write the settings", path, MakeSystemError(standing.linkFault));
  // A settings file made read-only is one its user wants kept as it is: the write refuses it.
  return WriteFileAtomically(standing.linkedFile.empty() ? path : standing.linkedFile, FileBytes(text));
}

}  // namespace quorrin
