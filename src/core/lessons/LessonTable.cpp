#include "core/lessons/LessonTable.h"

#include <algorithm>

namespace piltrane {

const LessonTable& DefaultLessonTable()
{
    static const LessonTable table = {{
        {"elv", "0", ">"},
        {"asq", "", ""},
        {"t", "2", "="},
        {"oc", "", "*"},
        {"d", "5", "&"},
        {"r", "", "/?"},
        {"i", "9", "%"},
        {"gx", "", ""},
        {"f", "4", ""},
        {"jn", "", "~"},
        {"u", "7", ""},
        {"h", "", ","},
        {"", "8", "."},
        {"kb", "", ""},
        {"p", "3", ""},
        {"my", "", ""},
        {"zw", "", ""},
        {"", "16", ""},
    }};
    return table;
}

QByteArray workingLessonValue(QByteArrayView value)
{
    QByteArrayView cut = value.first(std::min<qsizetype>(value.size(), LessonValueLength));
    while (!cut.isEmpty() && (cut.back() == ' ' || cut.back() == '\t'))
        cut.chop(1);
    return cut.toByteArray();
}

LessonTable cutToWorkingCopy(const LessonTable& table)
{
    LessonTable cut = table;
    for (LessonRecord& record : cut) {
        for (LessonColumn column : LessonColumns) {
            QByteArray& cell = lessonCell(record, column);
            cell = workingLessonValue(cell);
        }
    }
    return cut;
}

LessonColumn lessonColumnOf(char c)
{
    if (c >= '0' && c <= '9')
        return LessonColumn::Numbers;
    if (c >= 'a' && c <= 'z')
        return LessonColumn::Letters;
    return LessonColumn::Others;
}

QByteArray& lessonCell(LessonRecord& record, LessonColumn column)
{
    switch (column) {
    case LessonColumn::Letters:
        return record.Ltr;
    case LessonColumn::Numbers:
        return record.Num;
    case LessonColumn::Others:
        break;
    }
    return record.Spc;
}

const QByteArray& lessonCell(const LessonRecord& record, LessonColumn column)
{
    return lessonCell(const_cast<LessonRecord&>(record), column);
}

QByteArray lessonKey(int lesson, LessonColumn column)
{
    static constexpr const char* Suffixes[] = {"Ltr", "Num", "Spc"};
    return "Lesson" + QByteArray::number(lesson) + Suffixes[static_cast<int>(column)];
}

} // namespace piltrane
