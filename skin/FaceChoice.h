#pragma once

#include <windows.h>

#include <string>

// Which installed face the skinned controls use. The decision is kept apart
// from the font enumeration so that it can be checked for any system.

// Bits of the faces found on the system.
enum FaceBit : unsigned {
  kFaceYaHei = 0x001,   // "微软雅黑"
  kFaceTahoma = 0x010,  // "Tahoma"
  kFaceSongTi = 0x100,  // "宋体" or "新細明體"
  kAllFaces = kFaceYaHei | kFaceTahoma | kFaceSongTi,
};

// The bit of the family named |fullName|; 0 for any other family.
unsigned FaceBitOf(const std::wstring& fullName);

// The found bits as the system of major version |osMajor| reports them:
// above 5, |enumerate| (the installed families) is asked; on 5 and lower it
// is not, and only the 宋体 bit is set.
template <typename Enumerate>
unsigned FoundFaceBits(unsigned osMajor, Enumerate enumerate) {
  return osMajor > 5 ? enumerate() : static_cast<unsigned>(kFaceSongTi);
}

// The preferred face among those |foundBits| names: 微软雅黑, then Tahoma,
// then 宋体; empty when none was found.
std::wstring ChooseFace(unsigned foundBits);

// Enumerates the families of |dc| until every face of kAllFaces was seen.
unsigned EnumerateFaceBits(HDC dc);
