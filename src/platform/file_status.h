// What stands at a path, asked without opening it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/input_file.h"
#include "platform/system_error.h"

namespace quorrin {

enum class PathKind { kMissing, kFile, kFolder, kOther };

// Follows links. kOther: a device, a pipe, a socket, or a name the system keeps for a device.
PathKind KindOfPath(const std::filesystem::path& path);

// What stands at a path that a file is to be written to, in as few questions to the system as it
// takes (one for a path that is no link), and, for a symbolic link, what it leads to: the file to
// replace is then the one the link leads to, so that the link stays a link.
struct TargetStatus {
  PathKind kind = PathKind::kMissing;  // of what the path leads to, through links
  bool readOnly = false;               // a file marked read-only, as IsReadOnlyFile tells
  // The path's own last name is a link: the file it finally leads to, by a path without links;
  // empty for anything else, and for a link that leads nowhere.
  std::filesystem::path linkedFile;
  // For a link that leads nowhere: kLinkDangles, or kLinkLoops for one that loops; else kNone.
  SystemErrorKind linkFault = SystemErrorKind::kNone;
  // What stands there, through links, as IdentityOfFile tells it, where the questions that told its
  // kind told this too: on POSIX systems always; on Windows for a link.
  std::optional<FileIdentity> identity;
};
TargetStatus InspectTarget(const std::filesystem::path& path);

// What a path leads to (through links) as InputFile::identity tells an open file: its file system,
// its index there, its size and last-write time, and how many names it has; asked without reading
// it (stat; on Windows a handle opened for its attributes alone). Nothing when nothing is there or
// the system will not say.
std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& path);

// True when the two are one file: the same file system and index. A link and what it leads to,
// two hard links of a file, and two spellings of a name on a disk that ignores case are one file.
inline bool SameFile(const FileIdentity& a, const FileIdentity& b) { return a.volume == b.volume && a.index == b.index; }

// What one listing of a folder tells of each name in it, without a question per name: a plain
// file (no link), a folder (no link: one that a walk may go into without ever coming back round),
// something else (a device, a pipe, a socket), or kAsk for a link, or an entry whose kind the
// listing cannot tell (InspectTarget then asks).
enum class ListedKind { kPlainFile, kFolder, kOther, kAsk };
using FolderListing = std::unordered_map<std::filesystem::path::string_type, ListedKind>;
// Keyed by the names as the system spells them; what the system answered when the folder cannot be
// listed (`entries` then holds nothing).
SystemResult ListFolder(const std::filesystem::path& folder, FolderListing& entries);

// The identities (IdentityOfFile) of the plain files of a folder, links left out, keyed as
// ListFolder keys its names, from one listing of it where the system tells them so: on Windows,
// where asking a file for its identity opens it, the file IDs a listing gives. Nothing where it
// does not: on POSIX systems a stat per file costs no more than the answer, and a listing's inode
// numbers are not always those stat gives (overlay file systems). A listing counts no names: each
// identity's `names` is 0.
using FolderIdentities = std::unordered_map<std::filesystem::path::string_type, FileIdentity>;
std::optional<FolderIdentities> ListFolderIdentities(const std::filesystem::path& folder);

// True when a file stands at the path and is marked read-only: no write permission for anyone
// (the mode bits are asked, not access(), which grants everything to the superuser) or, for
// another user's file, none for this user; on Windows, the read-only attribute.
bool IsReadOnlyFile(const std::filesystem::path& path);

// True when `fileName` (one name, UTF-8, without folders) is one that Windows keeps for a device:
// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (also with the digits ¹ ² ³), in any case,
// alone or with any extension ("nul.jww", "Com1.tar.gz"), spaces before the extension ignored.
// Such a name opens the device, not a file. Plain text work, answered alike on every system.
bool IsReservedDeviceName(std::string_view fileName);

// True when the system would take the path's last name for a device rather than a file: on
// Windows a reserved device name; never on Linux, where "CON.jww" is an ordinary file.
bool IsReservedPath(const std::filesystem::path& path);

// The path as the file system compares names, UTF-8, so that two paths with one key name one file:
// the path itself on Linux; on Windows, whose file systems ignore case, upper-cased
// ("C:\in\a.jww" and "c:\IN\A.JWW" have one key).
std::string NameKey(const std::filesystem::path& path);

// The path with the case of its letters folded, UTF-8: two paths with one folded key may name one
// file on some disk, whatever this system's own disks do (Windows' disks, FAT and exFAT sticks, a
// share mounted over SMB and a case-folding folder all ignore case). On Windows, NameKey; elsewhere
// each character upper-cased as Unicode has it (bytes that are not UTF-8 stay as they are).
std::string FoldedNameKey(const std::filesystem::path& path);

}  // namespace quorrin
