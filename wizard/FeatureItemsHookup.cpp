#include "wizard/FeatureItemsHookup.h"

void LoadFeatureItemsFrom(const std::wstring&) {}
void BuildFeatureItemRows() {}
void ReportFeatureItemStates() {}
