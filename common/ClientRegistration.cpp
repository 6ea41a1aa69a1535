/*
 * Reads the registered client folder; a failed read clears it again, so false always leaves it
 * empty.
 */
#include "common/ClientRegistration.h"

#include "common/Registry.h"

bool ReadClientFolder(unsigned maxBytes, std::wstring* folder) {
  folder->clear();
  if (ReadRegText(client_registration::kRoot, client_registration::kKey,
                  client_registration::kValue, maxBytes, folder)) {
    return true;
  }
  folder->clear();
  return false;
}
