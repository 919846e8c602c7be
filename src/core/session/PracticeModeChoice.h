#pragma once

#include "core/session/SessionState.h"

namespace piltrane {

/// The checked states of the mode radio buttons of the main page (one group) and of the word order buttons.
struct ModeButtons
{
    bool datei = false;            ///< rbtDatei
    bool klartext = false;         ///< rbtKlartext
    bool gruppen = false;          ///< rbtGruppen
    bool grpEinfach = false;       ///< rbtGrpEinfach
    bool pseudorufzeichen = false; ///< rbtPseudorufzeichen
    bool normal = false;           ///< rbtNormal: words in order, else at random
};

/// The practice mode a run takes from the mode buttons: the editor text in order or at random after the word
/// order buttons. With no mode button checked the mode stays `current`.
PracticeMode practiceModeFromButtons(const ModeButtons& buttons, PracticeMode current);

} // namespace piltrane
