#pragma once

#include <cstddef>

// The tables of known disk model names that tell a solid-state disk from a
// rotating one. Rows are upper-case; models are compared after upper-casing
// and trimming.
struct DiskModelTable {
  const wchar_t* const* rows;
  std::size_t size;

  const wchar_t* const* begin() const { return rows; }
  const wchar_t* const* end() const { return rows + size; }
};

namespace diskmodels {

// By maker: a model of that maker is solid-state when it contains a row.
extern const DiskModelTable kSeagateSolidState;
extern const DiskModelTable kWdSolidState;
extern const DiskModelTable kSamsungSolidState;
extern const DiskModelTable kToshibaSolidState;
extern const DiskModelTable kFujitsuSolidState;

// Any other model is solid-state when it starts with a brand prefix or
// contains a marker.
extern const DiskModelTable kSolidStateBrandPrefixes;
extern const DiskModelTable kSolidStateMarkers;

// A model containing one of these is never solid-state.
extern const DiskModelTable kRaidAndVirtualDisks;

}  // namespace diskmodels
