#pragma once

#include <string>

#include "telemetry/MachineIdPlatform.h"

// The network part of the identifier's source text: a permanent adapter
// address as 12 upper-case hexadecimal digits.

// Asks every adapter of the network card list for its 802.3 permanent
// address and keeps the smallest text.
bool AdapterAddressByNdis(IMachineIdPlatform& platform, std::string& address);
// The adapter status of the first LANA that NetBIOS lists.
bool AdapterAddressByNetbios(IMachineIdPlatform& platform, std::string& address);

// The adapter list first, NetBIOS when it finds nothing.
bool ReadAdapterAddress(IMachineIdPlatform& platform, std::string& address);
