#pragma once

#include "audio/SoundFileWriter.h"
#include "audio/SoundFormat.h"

#include <QString>

#include <memory>

namespace piltrane {

/// Starts an MP3 file in `sink`, encoded by LAME itself rather than through libsndfile, which offers no
/// choice of the encoder's speed and feeds it converted samples. Same contract as openSoundFileWriter;
/// the sink must be able to seek, since the LAME info frame that gives the exact length is completed at
/// the end.
std::unique_ptr<SoundFileWriter> openMp3Writer(ByteSink& sink, const SoundFileSettings& settings, QString* error);

} // namespace piltrane
