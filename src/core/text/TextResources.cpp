/*
 * Parses the numbered caption and hint table from line-based UTF-8 and looks texts up in it.
 * builtIn loads the compiled-in resource once and keeps it for the run. readFile and parse return
 * a TextTableParse holding either the table or the first error with its line. LoadText adds the
 * language offset and cuts the text, and the caption helpers build on it.
 */
#include "core/text/TextResources.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>

// Q_INIT_RESOURCE declares the registration function at the scope it is used in, so it must run outside
// any namespace. Calling it also makes the linker keep the resource object of this static library.
static void initTextResources()
{
    Q_INIT_RESOURCE(texts);
}

namespace piltrane {

namespace {

const QString BuiltInTablePath = QStringLiteral(":/texts/texts.txt");
constexpr int MaxTextNumber = 39999;

// A default, empty table with the reason, prefixed by its line unless the line is 0, as for a file
// that cannot be opened.
TextTableParse failure(int line, const QString& reason)
{
    TextTableParse result;
    result.error = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
    result.errorLine = line;
    return result;
}

// The quoted text of one line, or the reason it is malformed.
struct QuotedText
{
    QString text;
    QString error;
};

QuotedText unquote(QStringView field)
{
    if (field.size() < 2 || !field.startsWith(u'"') || !field.endsWith(u'"'))
        return {{}, QStringLiteral("the text must be enclosed in double quotes")};
    const QStringView inner = field.sliced(1, field.size() - 2);
    QString text;
    text.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // The closing quote is already stripped, so any quote left here would end the text early.
        if (c == u'"')
            return {{}, QStringLiteral("a double quote inside the text must be written \\\"")};
        if (c != u'\\') {
            text.append(c);
            continue;
        }
        // A backslash just before the closing quote would escape it.
        if (i + 1 == inner.size())
            return {{}, QStringLiteral("the closing double quote is escaped")};
        // Consumes the escaped character; e.g. the inner text a\tb gives a, a tab and b.
        const QChar escaped = inner[++i];
        switch (escaped.unicode()) {
        case u'n':
            text.append(u'\n');
            break;
        case u't':
            text.append(u'\t');
            break;
        case u'r':
            text.append(u'\r');
            break;
        case u'"':
            text.append(u'"');
            break;
        case u'\\':
            text.append(u'\\');
            break;
        default:
            return {{}, QStringLiteral("unknown escape \\%1").arg(escaped)};
        }
    }
    return {text, {}};
}

} // namespace

TextResources TextResources::builtIn()
{
    // A function-local static, so the load runs on the first call only; a failure is printed once
    // and leaves the kept table empty.
    static const TextResources table = [] {
        TextTableParse loaded = loadBuiltIn();
        if (!loaded.ok())
            std::fprintf(stderr, "piltrane: built-in texts unreadable: %s\n", qPrintable(loaded.error));
        return loaded.table;
    }();
    return table;
}

TextTableParse TextResources::loadBuiltIn()
{
    initTextResources();
    return readFile(BuiltInTablePath);
}

TextTableParse TextResources::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(0, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    return parse(file.readAll());
}

TextTableParse TextResources::parse(const QByteArray& utf8)
{
    TextTableParse result;
    QHash<int, int> lineOfNumber;
    QByteArrayView rest(utf8);
    // A leading UTF-8 byte order mark is skipped before the first line is counted.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    int lineNumber = 0;
    while (!rest.isEmpty()) {
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView rawLine = end < 0 ? rest : rest.first(end);
        // The last line needs no line end; a final LF leaves rest empty and ends the loop without
        // an extra line.
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (rawLine.endsWith('\r'))
            rawLine.chop(1);

        // Each line is decoded separately, so a bad byte sequence is reported on its own line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder.decode(rawLine);
        if (decoder.hasError())
            return failure(lineNumber, QStringLiteral("not valid UTF-8"));
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;

        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            return failure(lineNumber, QStringLiteral("expected a number, a tab and a quoted text"));
        const QStringView numberField = QStringView(line).first(tab);
        const bool allDigits = !numberField.isEmpty() && std::all_of(numberField.begin(), numberField.end(),
                                                                     [](QChar c) { return c >= u'0' && c <= u'9'; });
        // The five-digit cap keeps toInt from overflowing; longer fields give -1 and fail the
        // range check, e.g. "000012" is refused though it means 12.
        const int number = allDigits && numberField.size() <= 5 ? numberField.toInt() : -1;
        if (!allDigits)
            return failure(lineNumber, QStringLiteral("\"%1\" is not a text number").arg(numberField));
        if (number < 1 || number > MaxTextNumber)
            return failure(lineNumber,
                           QStringLiteral("text number %1 is outside 1..%2").arg(numberField).arg(MaxTextNumber));
        // The first line of each number is kept so that a duplicate can name both lines.
        if (const auto first = lineOfNumber.constFind(number); first != lineOfNumber.cend())
            return failure(lineNumber, QStringLiteral("text number %1 is already on line %2").arg(number).arg(*first));

        QuotedText quoted = unquote(QStringView(line).sliced(tab + 1));
        if (!quoted.error.isEmpty())
            return failure(lineNumber, quoted.error);
        // Only a fully valid line is stored; a later error discards everything, since failure
        // returns a fresh empty table.
        lineOfNumber.insert(number, lineNumber);
        result.table.m_texts.insert(number, std::move(quoted.text));
    }
    return result;
}

QString TextResources::LoadText(int number, quint16 languageOffset) const
{
    // value() gives the empty string for a missing number; e.g. 1450 with offset 10000 looks up
    // 11450.
    return m_texts.value(number + languageOffset).left(MaxTextLength);
}

QString TextResources::speedUnitCaption(bool speedInWpm) const
{
    // e.g. with speedInWpm true, text SpeedUnitTag + 1 in the language in effect is read and put
    // in brackets.
    return QLatin1Char('(') + LoadText(speedCaptionNumber(SpeedUnitTag, speedInWpm)) + QLatin1Char(')');
}

QStringList TextResources::tabCaptions(int tag, int count) const
{
    QStringList captions;
    // Tab captions use consecutive numbers from tag; with the defaults, 10..14.
    for (int index = 0; index < count; ++index)
        captions.append(LoadText(tag + index));
    return captions;
}

QList<int> TextResources::numbers() const
{
    // QHash keys come in no defined order, hence the sort.
    QList<int> numbers = m_texts.keys();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace piltrane
