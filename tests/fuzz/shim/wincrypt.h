/*
 * Declares the CryptoAPI handle, flags and three calls the parsers name; WindowsShim.cpp makes
 * acquiring a context and generating random bytes return FALSE.
 */
#pragma once
#include "windows.h"

using HCRYPTPROV = uintptr_t;
constexpr DWORD PROV_RSA_FULL = 1;
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000;
constexpr DWORD CRYPT_SILENT = 0x40;

BOOL CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR container, LPCWSTR name, DWORD type,
                          DWORD flags);
BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags);
BOOL CryptGenRandom(HCRYPTPROV provider, DWORD size, BYTE* buffer);
