/*
 * Splits the command line with CommandLineToArgvW and picks out the /Content= and /Title= values,
 * matched as case-insensitive prefixes. The argument block is freed with LocalFree when parsing
 * ends.
 */
#include "components/agreement_viewer/ViewerArguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <memory>

namespace {

constexpr wchar_t kContent[] = L"/Content=";
constexpr wchar_t kTitle[] = L"/Title=";

struct LocalFreeDeleter {
  void operator()(LPWSTR* block) const { LocalFree(block); }
};

// The text after |key| when |argument| starts with it (any case).
bool TakeValue(const wchar_t* argument, const wchar_t* key, std::wstring* value) {
  const size_t length = wcslen(key);
  if (_wcsnicmp(argument, key, length) != 0) return false;
  *value = argument + length;
  return true;
}

}  // namespace

bool ParseViewerArguments(const wchar_t* commandLine, ViewerArguments* arguments) {
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreeDeleter> block(CommandLineToArgvW(commandLine, &count));
  if (!block) return false;
  LPWSTR* argv = block.get();
  // Index 0 is the program name. A later repeat of a key overwrites the earlier value, and other
  // arguments are ignored.
  for (int i = 1; i < count; ++i) {
    if (TakeValue(argv[i], kContent, &arguments->content)) continue;
    TakeValue(argv[i], kTitle, &arguments->title);
  }
  return !arguments->content.empty();
}
