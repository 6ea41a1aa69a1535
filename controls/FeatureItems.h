#pragma once

#include <windows.h>

#include "skin/StringItem.h"

// Control ids of the feature list: row i's check box (and its label) is
// kFeatureCheckBoxFirstId + i; the store's second kind of entries answer to
// kFeatureSecondFirstId + j.
inline constexpr int kFeatureCheckBoxFirstId = 2400;
inline constexpr int kFeatureSecondFirstId = 1200;

// What the feature list needs of the store of optional features behind its
// rows. Check states are asked and set by control id (either range).
class IFeatureItems {
 public:
  virtual ~IFeatureItems() = default;

  virtual int Count() const = 0;
  // The picture of row |row| in the custom items' picture cache.
  virtual int ImageId(int row) const = 0;
  // The label of row |row| while its box is ticked (|checked|) or clear.
  virtual CStringItem Text(int row, bool checked) const = 0;
  // How much row |row| adds to the installation (the page shows the sum of
  // the rows left clear).
  virtual UINT Size(int row) const = 0;
  // Entries of the second id range.
  virtual int SecondCount() const = 0;
  virtual bool IsChecked(int controlId) const = 0;
  virtual void SetChecked(int controlId, bool checked) = 0;
};
