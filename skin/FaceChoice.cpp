/*
 * Finds which of three preferred faces are installed and picks one. EnumerateFaceBits walks every
 * family of a context while AddFaceBit ORs in FaceBitOf of each full name. ChooseFace then takes
 * the first found in preference order, e.g. 0x110 gives Tahoma.
 */
#include "skin/FaceChoice.h"

namespace {

int CALLBACK AddFaceBit(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) {
  unsigned& bits = *reinterpret_cast<unsigned*>(param);
  bits |= FaceBitOf(reinterpret_cast<const ENUMLOGFONTEXW*>(font)->elfFullName);
  // Returning 0 ends EnumFontFamiliesExW as soon as all three bits are set.
  return bits == kAllFaces ? 0 : 1;
}

}  // namespace

unsigned FaceBitOf(const std::wstring& fullName) {
  if (fullName == L"微软雅黑") return kFaceYaHei;
  if (fullName == L"Tahoma") return kFaceTahoma;
  if (fullName == L"宋体" || fullName == L"新細明體") return kFaceSongTi;
  return 0;
}

std::wstring ChooseFace(unsigned foundBits) {
  if (foundBits & kFaceYaHei) return L"微软雅黑";
  if (foundBits & kFaceTahoma) return L"Tahoma";
  if (foundBits & kFaceSongTi) return L"宋体";
  return std::wstring();
}

unsigned EnumerateFaceBits(HDC dc) {
  unsigned bits = 0;
  if (!dc) return bits;
  LOGFONTW all = {};
  // DEFAULT_CHARSET with an empty face enumerates every family in every charset, so repeats occur;
  // OR-ing makes them harmless.
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &all, AddFaceBit, reinterpret_cast<LPARAM>(&bits), 0);
  return bits;
}
