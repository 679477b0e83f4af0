// The state snapshot of the automation and the inspector, built from the field registry, and
// `get`/`set` by name.
#pragma once

#include <string>

#include "engine/core/World.h"

namespace eng {

/// Scene, frame, time, time scale, every registered static member, every object with its
/// components' fields, and the log lines from index `logFrom` on.
Json BuildSnapshot(const World& world, std::size_t logFrom = 0);
/// One object as the snapshot shows it.
Json SnapshotObject(const SceneObject& object);
/// The snapshot's text exactly as BuildSnapshot(world, logFrom).dump(1) writes it (invalid UTF-8
/// replaced), made one object at a time so that the whole document is never one tree: at a full
/// school that tree is tens of megabytes of nodes to build and to free.
std::string SnapshotText(const World& world, std::size_t logFrom = 0);

/// Reads "Class.member" (a registered static) or "Path/To/Object:Component.field".
bool GetNamedValue(const World& world, const std::string& name, Json& out, std::string& error);
/// Writes the same names; the value is JSON ("3", "true", "[1,2,3]", "\"text\"") or bare text.
bool SetNamedValue(World& world, const std::string& name, const std::string& valueText, std::string& error);

}  // namespace eng
