#pragma once

// True when the installer runs from the download cache of the system's
// built-in browser app as the built-in administrator on Windows 10 (6.4 or
// 10.0): a folder the package must not be saved to.
bool RunsFromEdgeDownloadCache();
