#pragma once

// The Windows version the system reports to this program (major.minor).
struct OsVersion {
  unsigned major = 0;
  unsigned minor = 0;
};

// The version the system reports to this program; 0.0 when it does not.
OsVersion QueryReportedOsVersion();
