#include "KeyingExpectation.h"

#include "core/keying/MorseTable.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace piltrane::test {

QString className(ElementClass c)
{
    switch (c) {
    case ElementClass::Dot:
        return QStringLiteral("dot");
    case ElementClass::Dash:
        return QStringLiteral("dash");
    case ElementClass::ElementGap:
        return QStringLiteral("element gap");
    case ElementClass::LetterGap:
        return QStringLiteral("letter gap");
    case ElementClass::WordGap:
        return QStringLiteral("word gap");
    case ElementClass::Other:
        break;
    }
    return QStringLiteral("other");
}

namespace {

class Builder
{
public:
    explicit Builder(const ElementTimes& t) : m_t(t) {}

    void mark(int ms, ElementClass kind) { m_segments.push_back({true, double(ms), kind}); }
    void space(int ms, ElementClass kind)
    {
        if (!m_segments.empty() && !m_segments.back().mark) {
            m_segments.back().ms += ms;
            // A silence is named after the longest gap it contains.
            if (int(kind) > int(m_segments.back().kind))
                m_segments.back().kind = kind;
            return;
        }
        m_segments.push_back({false, double(ms), kind});
    }
    void symbol(char s)
    {
        switch (s) {
        case '.':
            mark(m_t.dot, ElementClass::Dot);
            space(m_t.elementGap, ElementClass::ElementGap);
            break;
        case '-':
            mark(m_t.dash, ElementClass::Dash);
            space(m_t.elementGap, ElementClass::ElementGap);
            break;
        case '+':
            space(m_t.letterGap, ElementClass::LetterGap);
            break;
        case ' ':
            space(m_t.wordGap, ElementClass::WordGap);
            m_segments.back().restart = true;
            break;
        default:
            break;
        }
    }
    std::vector<Segment> take() { return std::move(m_segments); }

private:
    const ElementTimes& m_t;
    std::vector<Segment> m_segments;
};

} // namespace

std::vector<Segment> expectedSegments(const QByteArray& text, const ElementTimes& t)
{
    const MorseTable table;
    Builder b(t);
    b.space(50, ElementClass::Other);
    for (char s : QByteArrayView("-.-.-"))
        b.symbol(s);
    b.space(t.letterGap, ElementClass::LetterGap);
    b.space(t.wordGap, ElementClass::WordGap);
    b.space(t.wordGap, ElementClass::WordGap); // the first character is taken one word gap later

    QByteArray all = text;
    all.append('+');
    bool first = true;
    bool afterWordGap = false;
    for (char c : all) {
        const MorsePattern p = table[std::uint8_t(c)];
        // Taking a character costs a letter gap, except the first one and one that follows a word gap.
        if (!first && !afterWordGap)
            b.space(t.letterGap, ElementClass::LetterGap);
        if (afterWordGap && p.empty()) {
            b.space(t.letterGap, ElementClass::LetterGap);
            continue;
        }
        first = false;
        afterWordGap = false;
        for (int i = 1; i <= p.length(); ++i) {
            b.symbol(p.at(i));
            if (p.at(i) == ' ')
                afterWordGap = true;
        }
    }
    std::vector<Segment> segments = b.take();
    // The rendering ends where AR's last element gap ends; its leading silence is not measured.
    segments.erase(segments.begin());
    if (!segments.empty() && !segments.back().mark)
        segments.pop_back();
    return segments;
}

namespace {

// Centred moving average over `window` samples; with an even window the result at i stands for i - 0.5.
std::vector<double> movingAverage(const std::vector<double>& in, int window)
{
    const int half = window / 2;
    std::vector<double> prefix(in.size() + 1, 0.0);
    for (size_t i = 0; i < in.size(); ++i)
        prefix[i + 1] = prefix[i] + in[i];
    std::vector<double> out(in.size(), 0.0);
    for (size_t i = 0; i < in.size(); ++i) {
        const size_t lo = i >= size_t(half) ? i - half : 0;
        const size_t hi = std::min(in.size(), lo + size_t(window));
        out[i] = (prefix[hi] - prefix[lo]) / double(hi - lo);
    }
    return out;
}

} // namespace

std::vector<double> measuredEdges(const std::vector<short>& samples, int frameRate, int toneHz)
{
    // Envelope by quadrature demodulation at the tone's frequency, low-passed by three moving averages
    // of one period each: linear in the level and symmetric in time, so the 50 % point of a symmetric
    // edge stays in place, and the component at twice the tone frequency is suppressed well enough
    // that the phase of the tone at an edge does not move it.
    const int period = std::max(1, int(std::lround(double(frameRate) / toneHz)));
    const double omega = 2 * M_PI * toneHz / frameRate;
    std::vector<double> inPhase(samples.size()), quadrature(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        inPhase[i] = samples[i] * std::cos(omega * double(i));
        quadrature[i] = samples[i] * std::sin(omega * double(i));
    }
    constexpr int Passes = 3;
    for (int pass = 0; pass < Passes; ++pass) {
        inPhase = movingAverage(inPhase, period);
        quadrature = movingAverage(quadrature, period);
    }
    const double delay = period % 2 == 0 ? 0.5 * Passes : 0.0;
    std::vector<double> env(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        env[i] = 2 * std::hypot(inPhase[i], quadrature[i]);
    const double peak = env.empty() ? 0.0 : *std::max_element(env.begin(), env.end());
    const double threshold = peak / 2;

    std::vector<double> edges; // in ms, alternating rise and fall
    bool above = false;
    for (size_t i = 1; i < env.size(); ++i) {
        const bool now = env[i] >= threshold;
        if (now != above) {
            const double a = env[i - 1], b = env[i];
            const double frac = b != a ? (threshold - a) / (b - a) : 0.0;
            edges.push_back((double(i - 1) + frac - delay) * 1000.0 / frameRate);
            above = now;
        }
    }
    return edges;
}

std::vector<Segment> measuredSegments(const std::vector<short>& samples, int frameRate, int toneHz)
{
    const std::vector<double> edges = measuredEdges(samples, frameRate, toneHz);
    std::vector<Segment> segments;
    for (size_t i = 1; i < edges.size(); ++i)
        segments.push_back({i % 2 == 1, edges[i] - edges[i - 1], ElementClass::Other});
    return segments;
}

bool readWav(const QString& path, std::vector<short>& samples, int& frameRate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    qsizetype pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        auto size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt ") {
            if (body + 16 > bytes.size())
                return false;
            const auto channels = qFromLittleEndian<quint16>(bytes.constData() + body + 2);
            frameRate = int(qFromLittleEndian<quint32>(bytes.constData() + body + 4));
            const auto bits = qFromLittleEndian<quint16>(bytes.constData() + body + 14);
            if (channels != 1 || bits != 16)
                return false;
            haveFormat = true;
        } else if (id == "data") {
            // A recorder stopped by a signal may leave the size unset: take what is there.
            const qsizetype available = bytes.size() - body;
            if (size == 0 || size == 0xFFFFFFFF || qsizetype(size) > available)
                size = quint32(available);
            samples.resize(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = qFromLittleEndian<qint16>(bytes.constData() + body + 2 * qsizetype(i));
            return haveFormat;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

} // namespace piltrane::test
