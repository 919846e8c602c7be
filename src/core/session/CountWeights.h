#pragma once

#include <array>
#include <cstdint>

namespace piltrane {

class MorseTable;

/// How many characters one sent sign counts as in the character count of a run, one weight per
/// Windows-1252 code: letters 1, digits and punctuation 2, spaces, control codes and the error sign 0.
/// The weights of the twelve umlaut rows follow their Morse notation (see ApplyUmlautTranscription).
/// Main thread only.
class CountWeights
{
public:
    /// The weights as they stand at program start (umlauts with their own signs, weight 1).
    CountWeights();

    int operator[](std::uint8_t code) const { return m_weights[code]; }
    void set(std::uint8_t code, int weight) { m_weights[code] = weight; }

private:
    std::array<int, 256> m_weights{};
};

/// Writes the umlaut notation into the twelve umlaut rows of `table` and their weights: with
/// `transcribe` the two-letter forms a-e, o-e, u-e (weight 2, two letters keyed), otherwise the umlauts'
/// own signs (weight 1). No other entry changes.
void ApplyUmlautTranscription(MorseTable& table, CountWeights& weights, bool transcribe);

} // namespace piltrane
