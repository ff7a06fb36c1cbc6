// SPDX-License-Identifier: MIT
// Pure text rules that turn one file, by its name or its tags, into the name of the folder it
// belongs in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "SortMode.h"
#include "TagRead.h"

namespace ordalo {

// Starts the text and every word after a blank or a backslash with its first letter in Unicode's
// title case, whatever its script ("ärzte" gives "Ärzte", "élan vital" "Élan Vital"); no letter
// is ever lowered, and bytes that are no UTF-8 stay as they are.
std::string CapitalizeWords(std::string_view text);

// Removes the control characters (C0, DEL and C1, see platform::ControlCharacterLength): a folder
// name never holds them, so that no listing or terminal that shows it can be disturbed by it.
std::string RemoveControlCharacters(std::string_view text);

// Removes the characters that no folder name may hold ( \ / : * ? " < > |, zero bytes and the
// other control characters).
std::string CleanTagName(std::string_view tagText);

// The folder name for the file-name mode: the file name up to its first "-", without control
// characters and the blanks at its end. The key is taken from the file name only, so a dash in
// the directory cannot move files out of it. Empty when the name has no "-" or nothing before it.
std::string FileNameKey(std::string_view path, bool capitalise);

// ID3v1 text is stored in Windows code page 1252; the file system wants UTF-8. Text that
// already is valid UTF-8 with at least one multi-byte sequence is taken as it is, also when
// its last character was cut off by the field's 30 bytes: then it ends before that character.
std::string TagTextToUtf8(std::string_view tagText);

// The longest folder name in bytes that Linux file systems take.
inline constexpr std::size_t kMaxFolderNameBytes = 255;

// What the folder is called on disk: in Unicode's composed form, at most kMaxFolderNameBytes,
// cut before a character that would not fit whole, and like a Windows folder, without blanks
// and dots at the end. Empty (not sortable) when nothing is left, the name could leave the
// directory, or the file system cannot hold it (on Windows: control characters, reserved device
// names such as CON or NUL), so a dry run predicts the real one.
// Where nothing but that rule of Windows refuses the name (CON, NUL, COM1...), the name as it
// would have reached the disk goes to `deviceName`, when given and still empty, so that a file
// can be told why it stays.
std::string DiskFolderName(std::string_view name, std::string* deviceName = nullptr);

// True when a name is empty or made only of blanks.
bool IsBlank(std::string_view name);

// Where a tag's text comes from: ID3v1 text is in the code page or UTF-8 (see TagTextToUtf8),
// the ID3v2 reader gives UTF-8.
enum class TagText { Id3v1, Id3v2 };

// The folder name that a tag's artist or album text gives, the way it will reach the disk;
// empty when the text gives no usable name.
// `deviceName` as for DiskFolderName.
std::string TagFolderName(std::string_view tagText, bool capitalise, TagText source,
                          std::string* deviceName = nullptr);

// The folder name a tag mode gives for one file's tags: the field of the ID3v2 tag and, when
// that gives no name (no tag, no such frame, or nothing left after cleaning), the ID3v1 field.
// The album-artist mode takes the ID3v2 album artist first, then the artist as SortMode::Artist.
// `deviceName` as for DiskFolderName: the first field whose name only Windows' devices refuse.
std::string TagModeFolderName(SortMode mode, const TagFields& tags, bool capitalise,
                              std::string* deviceName = nullptr);

// The folder name a file gets in a mode, as the run decides it: from its name (`path` as the
// run names it), or from its tags, which `readTags` gives as TagFields and is asked for only in
// the tag modes. `deviceName` as for DiskFolderName.
template <typename ReadTags>
std::string FolderNameFor(SortMode mode, std::string_view path, bool capitalise,
                          ReadTags&& readTags, std::string* deviceName = nullptr) {
  if (mode == SortMode::FileName) return DiskFolderName(FileNameKey(path, capitalise), deviceName);
  return TagModeFolderName(mode, readTags(), capitalise, deviceName);
}

}  // namespace ordalo
