// What the Windows side of the platform layer shares: paths in the system's wide form, the
// system's error codes in the program's words, file times, and names no one else picks.
// Included by the files of this folder only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/file_time.h"
#include "platform/system_error.h"

namespace quorrin::windows {

// The path as the wide-character calls take it: made absolute first, and in the "\\?\" form when
// it is longer than the old limit of 260 characters, so that long paths work without the system's
// long-path setting.
std::wstring SystemPath(const std::filesystem::path& path);

// A system error code in the program's own words (the same words as on Linux).
SystemResult ErrorFromCode(DWORD code);

// Refusal (kReservedName) of a path whose last name Windows keeps for a device, before anything
// is opened; ok for any other.
SystemResult RefuseReservedName(const std::filesystem::path& path);

// Where a handle's file pointer stands, as far as its owner knows; kUnknownPosition when it does not.
inline constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};

// Reads up to n bytes at `offset` of the open file `handle`, `got` of them: fewer only at the end
// of the file, or on an error, which is then the result (the system's, without a path).
// `position` is where the handle's file pointer stands (kUnknownPosition when not known) and
// is kept up to date: reading on from there moves nothing, and nothing asks the system for
// more than the read (a read at an offset of its own can).
SystemResult ReadAtHandle(void* handle, std::uint64_t offset, void* data, std::size_t n, std::size_t& got, std::uint64_t& position);

FileTime FromFileTime(const FILETIME& t);
FILETIME ToFileTime(const FileTime& t);

// `count` letters and digits, different for every call in this process and unlikely to repeat
// across processes; a name that exists already is simply tried again by the caller.
std::string RandomLetters(std::size_t count);

}  // namespace quorrin::windows
