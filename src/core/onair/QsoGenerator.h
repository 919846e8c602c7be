#pragma once

#include "core/onair/CallsignGenerator.h"
#include "core/onair/OnAirGenerator.h"

#include <QByteArray>
#include <QList>

namespace piltrane {

class RandomSource;

/// What one contact exchanged: the station calling CQ (a) and the one answering (b).
struct QsoFacts
{
    QByteArray callA;
    QByteArray callB;
    QByteArray reportToB; ///< the RST a gives b, as sent (599 or the cut form 5NN)
    QByteArray reportToA;
    QByteArray nameA;
    QByteArray nameB;
    QByteArray qthA;
    QByteArray qthB;
};

/// Complete ragchew contacts as heard on the air: a CQ, the answer, the reports, names and QTHs, then rig,
/// power, antenna and weather, and the closing with 73 and SK, in the common abbreviations and Q codes.
/// Each element has several phrasings and the optional ones come in varying number and order, so contacts
/// differ. English contacts are between stations anywhere; German ones between German-speaking stations,
/// with the German phrases and abbreviations (AWDH, 55). One transmission a unit.
class QsoGenerator : public OnAirGenerator
{
public:
    QsoGenerator(OnAirLanguage language, RandomSource& random);

    QByteArray nextUnit() override;
    /// The facts of the contact the last unit belongs to.
    const QsoFacts& facts() const { return m_facts; }
    /// Whether the last unit closed its contact.
    bool contactComplete() const { return m_next >= m_overs.size(); }

private:
    void newContact();
    QByteArray pick(std::initializer_list<const char*> choices);
    bool chance(int percent);
    QByteArray report();
    QByteArray greeting();
    QByteArray introduction(const QByteArray& report, const QByteArray& name, const QByteArray& qth);
    QList<QByteArray> stationDetails();
    QByteArray closing(const QByteArray& otherName);

    OnAirLanguage m_language;
    RandomSource& m_random;
    CallsignGenerator m_calls;
    QsoFacts m_facts;
    QList<QByteArray> m_overs;
    qsizetype m_next = 0;
    int m_timeOfDay = 0; ///< morning, day or evening, for the greetings of one contact
};

} // namespace piltrane
