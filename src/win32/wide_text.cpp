// UTF-8 and UTF-16 through the system's own conversions.
#include "win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace quorrin::win32 {

std::wstring Wide(std::string_view utf8) {
  // Empty text never reaches the call, which treats a length of zero as an error. Its lengths are
  // int, so text beyond INT_MAX bytes also gives an empty string.
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  // Measured first, then filled. An explicit source length means n counts no terminator, so the
  // string has exactly the size needed.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace quorrin::win32
