#pragma once

#include <QStringList>

#include <cstdio>

namespace piltrane {

/// The piltrane-render command: keys text as a practice run does and writes it as a WAV file or plays it.
/// `arguments` includes the program name. Messages go to `out` and `err`; returns the exit code.
int runRenderCommand(const QStringList& arguments, std::FILE* out = stdout, std::FILE* err = stderr);

} // namespace piltrane
