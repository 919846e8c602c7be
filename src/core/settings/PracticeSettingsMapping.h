#pragma once

#include "core/session/TriState.h"

namespace piltrane {

class PracticeModel;
struct PracticeSettings;

/// The number the settings file keeps for a three-state box: 0 unchecked, 1 checked, 2 greyed.
int storedTriState(TriState state);

/// Puts the practice values of a settings file into the model, as the window applies them on reading: the
/// speed unit first, so that the speeds read are not rounded by a switch of unit; each value kept in its range;
/// the set speed in whole words per minute unless its words-per-minute figure is that of the standard speed (its
/// WpM twin writes it back only when its figure changes); the rhythm and the kept rhythm and Farnsworth choice as
/// read; the group lengths with the shortest following the longest down; a timbre or echo state the file does not
/// name left as it is.
void applySettingsToModel(const PracticeSettings& settings, PracticeModel& model);

/// Writes the model's practice values into the settings as the file keeps them: under Farnsworth spacing the
/// rhythm the learner set (kept meanwhile), else the rhythm in effect. Values the model does not own stay.
void storeModelInSettings(const PracticeModel& model, PracticeSettings& settings);

} // namespace piltrane
