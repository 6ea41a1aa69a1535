#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The serial texts the identifier takes from disk answers.

// Removes trailing blanks; leading blanks stay.
std::string TrimTrailingBlanks(const std::string& text);

// The serial number of a 512-byte IDENTIFY block: the 20 bytes of words 10
// to 19, each word's high byte first, cut at a zero byte, trailing blanks
// removed.
std::string AtaSerialText(const uint8_t* identify);

// The serial number of a STORAGE_DEVICE_DESCRIPTOR answer held in
// |descriptor| (the whole answer buffer). The text at the serial offset is
// decoded when it is written as hexadecimal digit pairs; then each pair of
// adjacent characters is swapped. Empty when there is no serial or it
// holds an unprintable character.
std::string DescriptorSerialText(const std::vector<uint8_t>& descriptor);
