// SPDX-License-Identifier: MIT
// The mp4 reader on any bytes (see FormatFuzz.h).
#include "FormatFuzz.h"

ORDALO_FORMAT_FUZZ_TARGET(ordalo::AudioFormat::Mp4)
