#include "core/session/PracticeModeChoice.h"

namespace piltrane {

PracticeMode practiceModeFromButtons(const ModeButtons& buttons, PracticeMode current)
{
    if (buttons.datei)
        return PracticeMode::File;
    if (buttons.klartext)
        return buttons.normal ? PracticeMode::PlainText : PracticeMode::RandomText;
    if (buttons.gruppen)
        return PracticeMode::Groups;
    if (buttons.grpEinfach)
        return PracticeMode::EasyGroups;
    if (buttons.pseudorufzeichen)
        return PracticeMode::SyntheticCalls;
    return current;
}

} // namespace piltrane
