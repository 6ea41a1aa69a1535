/*
 * HRESULT failure codes for the library's calls. Each has error severity, the interface facility
 * and its own code from 0x0201 to 0x0207, so FAILED is true for every one and callers tell them
 * apart by value.
 */
#pragma once

#include <windows.h>

// The library's own failure codes (interface facility).
namespace sites {

inline constexpr HRESULT kErrNoPackage = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);
inline constexpr HRESULT kErrNoLayout = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0202);
inline constexpr HRESULT kErrBadLayout = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0203);
inline constexpr HRESULT kErrBadPackage = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0204);
inline constexpr HRESULT kErrBadTheme = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0205);
inline constexpr HRESULT kErrTooLarge = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0206);
inline constexpr HRESULT kErrNoWindow = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0207);

}  // namespace sites
