// UTF-8, the program's own form of texts and paths, to and from the UTF-16 of the system's
// wide-character calls.
#pragma once

#include <string>
#include <string_view>

namespace quorrin::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace quorrin::win32
