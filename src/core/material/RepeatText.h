#pragma once

#include <QByteArray>

namespace piltrane {

class RandomSource;

/// The text sent right after a kept error sign, built from the echo when it ends with the character drawn
/// just before the error sign: from the space before the previous group up to one character short of the
/// error sign, prosign notations turned back into their characters ("[AR]" into "+" and so on), followed
/// by two characters each drawn from the first four of that text (`random.uniform(4)` each).
QByteArray BuildRepeatText(const QByteArray& echoLine, RandomSource& random);

} // namespace piltrane
