// SPDX-License-Identifier: MIT
// Pictures the program carries as resources, decoded by the Windows Imaging Component.
#pragma once

#include <span>

#include "Bitmap.h"

namespace ordalo {

// A picture file (JPEG, PNG, BMP...) decoded; an empty bitmap for anything WIC cannot read.
// COM must be initialised on the calling thread.
Bitmap DecodePicture(std::span<const unsigned char> file);
// The picture kept as raw data under `id` in the program's resources; empty when it is missing.
Bitmap ResourcePicture(int id);

}  // namespace ordalo
