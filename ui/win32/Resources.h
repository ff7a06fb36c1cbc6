// SPDX-License-Identifier: MIT
// The numbers of the program's resources, shared by its resource script and the code that
// loads them.
#pragma once

#define ORDALO_ICON_RESOURCE 1
#define ORDALO_INFO_PICTURE_RESOURCE 2
#define ORDALO_INFO_PICTURE_ENGLISH_RESOURCE 3

#ifndef RC_INVOKED
namespace ordalo {
inline constexpr int kIconResource = ORDALO_ICON_RESOURCE;
// The Info window's JPEG, as raw data, and the same with its tagline in English.
inline constexpr int kInfoPictureResource = ORDALO_INFO_PICTURE_RESOURCE;
inline constexpr int kInfoPictureEnglishResource = ORDALO_INFO_PICTURE_ENGLISH_RESOURCE;
}  // namespace ordalo
#endif
