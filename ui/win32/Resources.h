// SPDX-License-Identifier: MIT
// The numbers of the program's resources, shared by its resource script and the code that
// loads them.
#pragma once

#define ORDALO_ICON_RESOURCE 1
#define ORDALO_INFO_PICTURE_RESOURCE 2

#ifndef RC_INVOKED
namespace ordalo {
inline constexpr int kIconResource = ORDALO_ICON_RESOURCE;
// The Info window's JPEG, as raw data.
inline constexpr int kInfoPictureResource = ORDALO_INFO_PICTURE_RESOURCE;
}  // namespace ordalo
#endif
