#pragma once

#include <string>

// The feature items of the configuration cabinet, as the wizard hands them
// on: read from the cabinet's custom_wnd.ini, their rows built once the
// stage is over, their states reported when the installation is accepted.
void LoadFeatureItemsFrom(const std::wstring& customWndIni);
void BuildFeatureItemRows();
void ReportFeatureItemStates();
