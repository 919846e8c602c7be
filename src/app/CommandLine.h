#pragma once

#include <optional>

namespace piltrane {

/// When --help (-h) or --version (-v) is among the arguments: prints the answer to standard output and
/// returns the exit status. The trainer then starts nothing: no display is needed, no running instance is
/// asked, no file is read or written. Returns nothing otherwise, and the trainer starts as always (it reads
/// no other argument).
std::optional<int> answerInformationOptions(int argc, char* argv[]);

} // namespace piltrane
