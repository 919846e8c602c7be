#include "core/session/CountWeights.h"

#include "core/keying/MorseTable.h"

#include <QByteArrayView>

namespace piltrane {

namespace {

// Accented and umlaut letters of both the DOS (437) and the Windows (1252) code page.
constexpr std::uint8_t AccentedLetters[] = {129, 130, 132, 133, 134, 142, 143, 144, 148, 153, 154,
                                            160, 164, 165, 181, 183, 192, 193, 196, 197, 201, 209,
                                            214, 220, 224, 228, 229, 233, 241, 246, 252};

// Punctuation outside the contiguous ranges, and the three codes whose signs stand for two letters
// (0xA9 for ch, 0xDF and 0xE1 for sz).
constexpr std::uint8_t DoubleWeightSingles[] = {33, 34, 36, 91, 92, 93, 95, 96, 123, 124, 125, 169, 223, 225};

void setRange(std::array<int, 256>& weights, int first, int last, int weight)
{
    for (int code = first; code <= last; ++code)
        weights[code] = weight;
}

struct UmlautRows
{
    const std::array<std::uint8_t, 4>& codes;
    QByteArrayView ownSign;
    QByteArrayView transcription;
};

} // namespace

CountWeights::CountWeights()
{
    m_weights['%'] = 1; // VE counts as one letter
    setRange(m_weights, 'A', 'Z', 1);
    setRange(m_weights, 'a', 'z', 1);
    for (std::uint8_t code : AccentedLetters)
        m_weights[code] = 1;

    setRange(m_weights, 38, 47, 2); // & ' ( ) * + , - . /
    setRange(m_weights, '0', '9', 2);
    setRange(m_weights, 58, 64, 2); // : ; < = > ? @
    for (std::uint8_t code : DoubleWeightSingles)
        m_weights[code] = 2;
}

void ApplyUmlautTranscription(MorseTable& table, CountWeights& weights, bool transcribe)
{
    // The transcription keys two letters for one umlaut, so it counts as two.
    const UmlautRows rows[] = {
        {MorseTable::UmlautA, ".-.-", ".-+."},
        {MorseTable::UmlautO, "---.", "---+."},
        {MorseTable::UmlautU, "..--", "..-+."},
    };
    const int weight = transcribe ? 2 : 1;
    for (const UmlautRows& row : rows) {
        const MorsePattern pattern(transcribe ? row.transcription : row.ownSign);
        for (std::uint8_t code : row.codes) {
            table.set(code, pattern);
            weights.set(code, weight);
        }
    }
}

} // namespace piltrane
