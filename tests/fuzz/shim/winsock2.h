/*
 * Declares only the Winsock types and five calls the parsers name; WindowsShim.cpp defines each of
 * the five to report itself unavailable and abort.
 */
#pragma once
#include "windows.h"

struct WSADATA {
  WORD wVersion;
};
struct in_addr {
  uint32_t s_addr;
};
struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};
constexpr short AF_INET = 2;
/* The low byte comes first, so MAKEWORD(2, 1) is 0x0102. */
constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int gethostname(char* name, int size);
hostent* gethostbyname(const char* name);
char* inet_ntoa(in_addr address);
