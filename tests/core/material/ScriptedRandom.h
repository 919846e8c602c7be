#pragma once

#include "core/material/RandomSource.h"

#include <QList>
#include <QTest>

#include <functional>

/// A random source that answers from a script and records every range asked for, so a test can check
/// which draws a generator makes, with which ranges, in which order.
class ScriptedRandom : public piltrane::RandomSource
{
public:
    explicit ScriptedRandom(QList<int> values = {}) : m_values(std::move(values)) {}
    /// Answers by a rule once the scripted values are used up.
    void setRule(std::function<int(int n)> rule) { m_rule = std::move(rule); }

    int uniform(int n) override
    {
        ranges.append(n);
        int value = 0;
        if (m_next < m_values.size())
            value = m_values[m_next++];
        else if (m_rule)
            value = m_rule(n);
        else
            ++exhausted;
        if (value < 0 || value >= std::max(n, 1))
            ++outOfRange;
        return value;
    }

    QList<int> ranges;  ///< every n asked for, in order
    int exhausted = 0;  ///< draws made after the script ran out (answered 0)
    int outOfRange = 0; ///< scripted answers that do not fit their range: a broken test script

private:
    QList<int> m_values;
    qsizetype m_next = 0;
    std::function<int(int)> m_rule;
};
