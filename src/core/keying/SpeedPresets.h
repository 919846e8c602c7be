#pragma once

namespace piltrane {

/// The set speed a double-click on a speed field gives, in letters per minute: a preset (25, 45, 60, 120,
/// 180, 240) moves on to the next, 240 back to 25; a speed between presets snaps to a preset near it, and
/// one outside them to the nearer end.
int nextSpeedPreset(int lettersPerMinute);

/// The Farnsworth speed a double-click on its field gives, in letters per minute: the presets 60, 65, 75
/// and 90 in turn; a speed between them moves up to the next, one below 60 to 60, 90 and above back to 60.
int nextFarnsworthPreset(int lettersPerMinute);

} // namespace piltrane
