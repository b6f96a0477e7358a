// The Windows anchor of the batch measurement (bench/windows-batch.sh): copies drawings into a
// folder with the durability a conversion gives its outputs, and nothing else. Each file is read
// whole, written to a new temporary file beside its target, flushed with FlushFileBuffers and put
// in the target's place with MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH): the
// calls the platform layer makes for a target. A conversion cannot cost less than this.
//
//   durable_copy.exe FOLDER [FILE...]
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool Fail(const wchar_t* what, const std::wstring& path) {
  std::fwprintf(stderr, L"durable_copy: %ls %ls (error %lu)\n", what, path.c_str(), GetLastError());
  return false;
}

bool ReadWhole(const std::wstring& path, std::vector<char>& bytes) {
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(L"cannot open", path);
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(h, &size) != 0;
  bytes.resize(ok ? static_cast<std::size_t>(size.QuadPart) : 0);
  DWORD got = 0;
  ok = ok && ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
  CloseHandle(h);
  return ok || Fail(L"cannot read", path);
}

bool WriteDurably(const std::wstring& target, const std::wstring& temp, const std::vector<char>& bytes) {
  const HANDLE h = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Fail(L"cannot create", temp);
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size() && FlushFileBuffers(h);
  CloseHandle(h);
  if (!ok) {
    DeleteFileW(temp.c_str());
    return Fail(L"cannot write", temp);
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temp.c_str());
    return Fail(L"cannot replace", target);
  }
  return true;
}

std::wstring FileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Without files it only starts and ends: the cost of a start under Wine.
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: durable_copy FOLDER [FILE...]\n");
    return 2;
  }
  const std::wstring folder = std::wstring(argv[1]) + L"\\";
  std::vector<char> bytes;
  int failed = 0;
  for (int i = 2; i < argc; ++i) {
    const std::wstring name = FileName(argv[i]);
    // The temporary name of a conversion's: hidden, beside the target, with a suffix of its own.
    if (!ReadWhole(argv[i], bytes) || !WriteDurably(folder + name, folder + L"." + name + L".copy00", bytes)) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
