// SPDX-License-Identifier: MIT
// What every folder name that reaches the disk must satisfy, checked by the fuzz targets.
// A broken rule aborts with the reason, so that libFuzzer keeps the input that broke it.
#pragma once

#include <string>
#include <string_view>

// Aborts with `why` unless `holds`.
void Require(bool holds, const char* why);

// The chosen directory the targets pretend to sort; its name holds a dash on purpose.
inline constexpr std::string_view kChosenDirectory = "/music/Hoer-Spiele/";

// A returned name is never empty, ".", "..", never holds "/", a zero byte or another control
// character, never ends in a blank or a dot, holds at most 255 bytes, and the file moved into it
// lies directly inside the chosen directory.
void CheckFolderName(const std::string& name, std::string_view fileName);

// A name made from tag text keeps those rules, is valid UTF-8 and holds none of the characters
// that no Windows folder may hold.
void CheckTagFolderName(const std::string& name);

// True for valid UTF-8 without overlong forms or surrogates.
bool IsValidUtf8(std::string_view text);
