// The names the app's files are found by: its organisation and application names, which make the
// per-user support folder, and the files boot keeps there. Plain constants, so a program outside
// the app (the start-up benchmark) finds the same files.
#pragma once

namespace velto::app {

inline constexpr const char *kOrganizationName = "Velto";
inline constexpr const char *kApplicationName = "velto_dashboard";
inline constexpr const char *kPreferencesFileName = "velto_dashboard_prefs.json";
inline constexpr const char *kDatabaseFileName = "velto_dashboard.db";
// Held by the one app running on the folder.
inline constexpr const char *kInstanceLockFileName = "velto_dashboard.lock";

} // namespace velto::app
