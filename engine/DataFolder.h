#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The app's persistent data folder, created with its parents: $ROLLWAY_DATA_DIR when set and
// non-empty, else $XDG_DATA_HOME/rollway, else $HOME/.local/share/rollway. When that cannot be
// created (or written), the per-user folder $TMPDIR/rollway-data-<uid>, created 0700 and used only
// if it is ours, a real folder and not writable by others; else a new private folder there for
// this run. Either way one line through the log.
std::string ResolveDataFolder();

// Joins with exactly one '/' between the parts; an empty part yields the other.
std::string JoinPath(std::string_view folder, std::string_view fileName);

}  // namespace Engine
