#include "cli/drawing_io.h"

#include <filesystem>

namespace quorrin::cli {

std::string LoadDrawing(const std::string& path, TJwwData& d) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return "no such file";
  if (std::filesystem::is_directory(path, ec)) return "is a folder, not a drawing";
  if (!TJwwData::CheckSignature(path)) return "not a JWW drawing: it does not begin with \"JwwData.\" (or cannot be read)";
  if (!d.LoadFromFile(path)) return "cannot be read: " + d.lastError;
  return {};
}

bool LoadOrComplain(const std::string& path, TJwwData& d, Streams io) {
  const std::string why = LoadDrawing(path, d);
  if (!why.empty()) Complain(io, path + ": " + why);
  return why.empty();
}

bool SaveOrComplain(const std::string& path, TJwwData& d, Streams io) {
  if (d.SaveToFile(path, d.header.version)) return true;
  Complain(io, path + ": cannot be written: " + d.lastError);
  return false;
}

}  // namespace quorrin::cli
