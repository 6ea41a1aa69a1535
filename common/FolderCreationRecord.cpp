/*
 * The destructor removes recorded folders backwards, so children go before their parents.
 */
#include "common/FolderCreationRecord.h"

#include <windows.h>

CFolderCreationRecord::~CFolderCreationRecord() {
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveDirectoryW(it->c_str());
}
