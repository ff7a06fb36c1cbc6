// SPDX-License-Identifier: MIT
// The flac reader on any bytes (see FormatFuzz.h).
#include "FormatFuzz.h"

ORDALO_FORMAT_FUZZ_TARGET(ordalo::AudioFormat::Flac)
