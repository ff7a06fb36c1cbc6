// SPDX-License-Identifier: MIT
// The checks every format's fuzz target makes on any bytes read as a file of that format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AudioFormat.h"

// The format's reader, through the same reads a run makes: it ends, never asks for a byte
// outside the file, gives valid UTF-8 without zero bytes and no field beyond a few times the
// readers' text limit; a damaged file is a read error with its reason; a read that fails gives
// a read error; a file that gives fewer bytes than its size ends cleanly. The folder names the
// tag modes make from what it gave keep every folder-name rule.
int FuzzFormat(ordalo::AudioFormat format, const std::uint8_t* data, std::size_t size);

#define ORDALO_FORMAT_FUZZ_TARGET(format)                                             \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return FuzzFormat(format, data, size);                                            \
  }
