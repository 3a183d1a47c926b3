/*
 * Converts an entry to its journal line and back, and works out which settings differ. entryLine()
 * writes the JSON, hashes those bytes and sets the hash in before the closing brace;
 * parseEntryLine() takes it out again, checks it over the same bytes and only then reads the JSON.
 * compareSides() belongs before entryLine(), because the lists it fills are part of the hashed
 * text. Member names appear once for writing and once for reading, and both places have to change
 * together.
 */
#include "journal/JournalEntry.h"

#include "protocol/MeasurementCsv.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <utility>

namespace journal {

namespace {

// Starts with a comma because it continues an object that already has members, and ends with the
// quotation mark that opens the hex digits.
const QByteArray HashLead = QByteArrayLiteral(",\"hash\":\"");
constexpr qsizetype HashHexLength = 64;

// These words stand in journals on disk. After a renaming, an older line would still pass its hash
// check but no longer find its result.
const std::array<std::pair<Result, const char*>, 3> resultNames{{
    {Result::Verified, "verified"},
    {Result::Differs, "differs"},
    {Result::Failed, "failed"},
}};
// None has the empty word, which is also what a line without a "step" member reads as.
const std::array<std::pair<Step, const char*>, 5> stepNames{{
    {Step::None, ""},
    {Step::Refused, "refused"},
    {Step::AsFound, "asFound"},
    {Step::Write, "write"},
    {Step::AsLeft, "asLeft"},
}};

// An array of pairs keeps the order of the settings; a QJsonObject keyed by setting would sort
// them.
QJsonArray valuesJson(const QList<SettingValue>& values)
{
    QJsonArray array;
    for (const SettingValue& value : values)
        array.append(
            QJsonObject{{QStringLiteral("setting"), value.setting}, {QStringLiteral("value"), value.value}});
    return array;
}

// toArray() and toString() give empty values for a missing member or a wrong type, so a list that
// is absent reads as an empty one.
QList<SettingValue> valuesOf(const QJsonValue& json)
{
    QList<SettingValue> values;
    for (const QJsonValue& item : json.toArray()) {
        const QJsonObject object = item.toObject();
        values << SettingValue{object.value(QStringLiteral("setting")).toString(),
                               object.value(QStringLiteral("value")).toString()};
    }
    return values;
}

QStringList stringsOf(const QJsonValue& json)
{
    QStringList strings;
    for (const QJsonValue& item : json.toArray())
        strings << item.toString();
    return strings;
}

bool isLowerHex(const QByteArray& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// Leaves out the hash, because the hash is taken over this very text.
QJsonObject toJson(const Entry& e)
{
    QJsonObject source;
    if (e.fromWindow()) {
        source.insert(QStringLiteral("kind"), QStringLiteral("window"));
    } else {
        source.insert(QStringLiteral("kind"), QStringLiteral("file"));
        source.insert(QStringLiteral("path"), e.sourceFile);
        source.insert(QStringLiteral("sha256"), e.sourceSha256);
    }
    QJsonObject object{
        {QStringLiteral("seq"), e.sequence},
        {QStringLiteral("prev"), e.previousHash},
        {QStringLiteral("time"), timeText(e.time)},
        {QStringLiteral("transmitter"), QJsonObject{{QStringLiteral("serial"), e.transmitter.serial},
                                                    {QStringLiteral("path"), e.transmitter.path},
                                                    {QStringLiteral("product"), e.transmitter.product},
                                                    {QStringLiteral("version"), e.transmitter.version}}},
        {QStringLiteral("program"), e.program},
        {QStringLiteral("operator"), e.operatorName},
        {QStringLiteral("tag"), e.tag},
        {QStringLiteral("source"), source},
        {QStringLiteral("asFound"), valuesJson(e.asFound)},
        {QStringLiteral("asLeft"), valuesJson(e.asLeft)},
        {QStringLiteral("sent"), valuesJson(e.sent)},
        {QStringLiteral("changed"), QJsonArray::fromStringList(e.changed)},
        {QStringLiteral("notAsSent"), QJsonArray::fromStringList(e.notAsSent)},
        {QStringLiteral("result"), resultName(e.result)},
    };
    // "step" and "failure" are written only when they say something. Reading a line without them
    // gives None and an empty text, the same values again.
    if (e.failedStep != Step::None)
        object.insert(QStringLiteral("step"), stepName(e.failedStep));
    if (!e.failure.isEmpty())
        object.insert(QStringLiteral("failure"), e.failure);
    return object;
}

} // namespace

void compareSides(Entry& e)
{
    // An optional, so that a setting missing from a list differs from one whose value is empty.
    const auto valueIn = [](const QList<SettingValue>& values,
                            const QString& setting) -> std::optional<QString> {
        for (const SettingValue& value : values)
            if (value.setting == setting)
                return value.value;
        return std::nullopt;
    };
    // Cleared first, so that a second call does not keep old names. Found A=1, B=2 and left B=3,
    // C=4 give A, B, C: a setting missing on one side counts as changed, the second pass finds C,
    // and contains() keeps B from being listed twice.
    e.changed.clear();
    e.notAsSent.clear();
    // Only what was read on both sides can differ.
    if (!e.asFound.isEmpty() && !e.asLeft.isEmpty())
        for (const QList<SettingValue>* side : {&e.asFound, &e.asLeft})
            for (const SettingValue& value : *side)
                if (valueIn(e.asFound, value.setting) != valueIn(e.asLeft, value.setting) &&
                    !e.changed.contains(value.setting))
                    e.changed << value.setting;
    // Nothing is compared when either list is empty, so an empty `notAsSent` does not by itself
    // mean that the values matched.
    if (!e.sent.isEmpty() && !e.asLeft.isEmpty())
        for (const QList<SettingValue>* side : {&e.sent, &e.asLeft})
            for (const SettingValue& value : *side)
                if (valueIn(e.sent, value.setting) != valueIn(e.asLeft, value.setting) &&
                    !e.notAsSent.contains(value.setting))
                    e.notAsSent << value.setting;
}

QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Needs `sequence` and `previousHash` to be set already, since both are hashed.
QByteArray entryLine(Entry& entry)
{
    // Compact JSON holds no raw line feed, as those inside texts are escaped. That is what lets a
    // line feed separate the entries.
    const QByteArray body = QJsonDocument(toJson(entry)).toJson(QJsonDocument::Compact);
    entry.hash = sha256Hex(body);
    // The hash covers the object with its closing brace; the brace then makes room for the hash:
    // {"a":1} becomes {"a":1,"hash":"..."}.
    QByteArray line = body.chopped(1);
    line += HashLead + entry.hash.toLatin1() + QByteArrayLiteral("\"}\n");
    return line;
}

std::optional<Entry> parseEntryLine(const QByteArray& line)
{
    // ...,"hash":"<64 hex>"}
    const qsizetype tail = HashLead.size() + HashHexLength + 2;
    // The tail is 9 + 64 + 2 = 75 bytes, so a line needs at least 77 and `leadAt` is 2 or more.
    if (line.size() < tail + 2 || !line.endsWith("\"}"))
        return std::nullopt;
    const qsizetype leadAt = line.size() - tail;
    // Looked for at its fixed distance from the end, so the same characters inside an entry's text
    // cannot be mistaken for it.
    if (line.mid(leadAt, HashLead.size()) != HashLead)
        return std::nullopt;
    const QByteArray hash = line.mid(leadAt + HashLead.size(), HashHexLength);
    if (!isLowerHex(hash))
        return std::nullopt;
    // Restores the bytes entryLine() hashed. Hashing them as read, not JSON written anew, means
    // that even an added blank is noticed.
    const QByteArray body = line.left(leadAt) + '}';
    if (sha256Hex(body).toLatin1() != hash)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // From here on nothing rejects the line. Missing members become empty texts or 0, and a time
    // that cannot be read becomes an invalid QDateTime.
    const QJsonObject o = document.object();

    Entry e;
    e.hash = QString::fromLatin1(hash);
    e.sequence = o.value(QStringLiteral("seq")).toInteger();
    e.previousHash = o.value(QStringLiteral("prev")).toString();
    e.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
    const QJsonObject t = o.value(QStringLiteral("transmitter")).toObject();
    e.transmitter = {t.value(QStringLiteral("serial")).toString(), t.value(QStringLiteral("path")).toString(),
                     t.value(QStringLiteral("product")).toString(),
                     t.value(QStringLiteral("version")).toString()};
    e.program = o.value(QStringLiteral("program")).toString();
    e.operatorName = o.value(QStringLiteral("operator")).toString();
    e.tag = o.value(QStringLiteral("tag")).toString();
    const QJsonObject source = o.value(QStringLiteral("source")).toObject();
    // "kind" is not read: a line from the window has no path, and the empty `sourceFile` is what
    // makes fromWindow() true.
    e.sourceFile = source.value(QStringLiteral("path")).toString();
    e.sourceSha256 = source.value(QStringLiteral("sha256")).toString();
    e.asFound = valuesOf(o.value(QStringLiteral("asFound")));
    e.asLeft = valuesOf(o.value(QStringLiteral("asLeft")));
    e.sent = valuesOf(o.value(QStringLiteral("sent")));
    e.changed = stringsOf(o.value(QStringLiteral("changed")));
    e.notAsSent = stringsOf(o.value(QStringLiteral("notAsSent")));
    const QString result = o.value(QStringLiteral("result")).toString();
    // A word that is not in the table leaves the default, Failed.
    for (const auto& [value, name] : resultNames)
        if (result == QLatin1String(name))
            e.result = value;
    const QString step = o.value(QStringLiteral("step")).toString();
    for (const auto& [value, name] : stepNames)
        if (step == QLatin1String(name))
            e.failedStep = value;
    e.failure = o.value(QStringLiteral("failure")).toString();
    return e;
}

QString resultName(Result result)
{
    for (const auto& [value, name] : resultNames)
        if (value == result)
            return QString::fromLatin1(name);
    return {};
}

QString stepName(Step step)
{
    for (const auto& [value, name] : stepNames)
        if (value == step)
            return QString::fromLatin1(name);
    return {};
}

QString resultText(Result result)
{
    switch (result) {
    case Result::Verified:
        return QCoreApplication::translate("journal", "bestätigt");
    case Result::Differs:
        return QCoreApplication::translate("journal", "abweichend");
    case Result::Failed:
        break;
    }
    return QCoreApplication::translate("journal", "fehlgeschlagen");
}

// toJson() stores this text and parseEntryLine() reads it with Qt::ISODate, so the format has to
// stay one that Qt::ISODate understands.
QString timeText(const QDateTime& time)
{
    // Written as the recording's CSV writes its times, so both read alike.
    return protocol::csv::timeText(time);
}

} // namespace journal
