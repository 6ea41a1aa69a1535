#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Bounds on everything the library reads: the skin package, the theme
// description, the layouts and their pictures.
namespace sites {

inline constexpr size_t kMaxMemberBytes = 8u << 20;    // one package member
inline constexpr size_t kMaxPackageBytes = 32u << 20;  // all members together
// The package file: its members plus headers, directory and comment.
inline constexpr size_t kMaxPackageFileBytes = kMaxPackageBytes + (1u << 20);
inline constexpr size_t kMaxMembers = 256;
inline constexpr size_t kMaxMemberNameBytes = 260;
inline constexpr size_t kMaxThemeBytes = 1u << 20;

inline constexpr int kMaxExtent = 4096;      // a window's or control's width and height
inline constexpr int kMaxCoordinate = 4096;  // a control's offset in its parent, either way
inline constexpr int kMaxDepth = 32;         // controls nested in controls
inline constexpr size_t kMaxControls = 1024;
inline constexpr size_t kMaxImages = 256;
inline constexpr int kMaxFrames = 64;
inline constexpr size_t kMaxTextChars = 4096;
inline constexpr LONG kMaxProgressRange = 1000000;
inline constexpr int kMaxFontPixels = 200;
inline constexpr UINT kMaxImageSide = 4096;  // a picture's width and height in pixels
// All pictures of one skin package together, in pixels as decoded (4 bytes
// each: 32 MiB). The carried skin's 26 pictures come to 1,181,396.
inline constexpr uint64_t kMaxSkinPixels = 8u << 20;

}  // namespace sites
