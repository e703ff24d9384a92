/*
 * Turns an Estimate into JSON and back, and writes and reads that JSON on disk. Reading checks the
 * format name, then the version, then the fields, and a refusal is thrown as EstimateFileError, so
 * a caller never gets a half-read estimate. The field names stand once in EstimateJson and once in
 * EstimateFromJson and must agree. Enumerations are kept as words through tables that both
 * directions share.
 */
#include "estimate/estimatefile.h"

#include "estimate/estimatelines.h"
#include "words/kindwords.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString FormatName = u"feecalc-estimate"_s;

// RoundingKeywords recast as pairs, the shape of HonorificKeys, so KeyOf and ValueOf serve both
// tables. The words are those of the command line.
constexpr auto RoundingKeys = [] {
    std::array<std::pair<YenRounding, std::string_view>, RoundingKeywords.size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = {RoundingKeywords[i].Rounding, RoundingKeywords[i].Option};
    return keys;
}();
constexpr std::array HonorificKeys{std::pair{EstimateHonorific::Sama, std::string_view("sama")},
                                   std::pair{EstimateHonorific::Onchu, std::string_view("onchu")}};

// The table must have a row for the value, since the row found is used without a check; a new
// enumerator needs its row first.
template<typename Table>
QString KeyOf(const Table& table, decltype(table[0].first) value)
{
    const auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.first == value; });
    return QString::fromUtf8(row->second.data(), qsizetype(row->second.size()));
}

[[noreturn]] void Broken(const std::string& why) { throw EstimateFileError(BrokenFileText(why)); }

template<typename Table>
auto ValueOf(const Table& table, const QJsonObject& object, const char* name)
{
    // A missing field, or one that is not a string, becomes an empty key and is looked up like any
    // other: these fields have no default.
    const QByteArray key = object.value(QLatin1StringView(name)).toString().toUtf8();
    // Compares with a C string, so each word of a table must end in a NUL, as a view of a whole
    // literal does.
    const auto row = std::find_if(table.begin(), table.end(), [&](const auto& r) { return key == r.second.data(); });
    if (row == table.end())
        Broken(std::string(name) + " が不明です");
    return row->first;
}

// A missing field is an empty text, but a null or a number is refused.
QString Text(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1StringView(name));
    if (!value.isString() && !value.isUndefined())
        Broken(std::string(name) + " が文字列ではありません");
    return value.toString();
}

// Only JSON's own true and false count: 1 or "true" is refused, not converted.
bool Flag(const QJsonObject& object, const char* name, bool otherwise)
{
    const QJsonValue value = object.value(QLatin1StringView(name));
    if (value.isUndefined())
        return otherwise;
    if (!value.isBool())
        Broken(std::string(name) + " が true か false ではありません");
    return value.toBool();
}

// The value for a missing field is returned without the range check, so a caller can pass one
// outside the range to tell that the field is absent.
std::int64_t Whole(const QJsonObject& object, const char* name, std::int64_t lowest, std::int64_t highest,
                   std::int64_t otherwise)
{
    const QJsonValue value = object.value(QLatin1StringView(name));
    if (value.isUndefined())
        return otherwise;
    const double number = value.toDouble(-1);
    // JSON numbers are read as doubles: 1.5 differs from its whole part 1 and is refused, while
    // 100.0 passes as 100.
    if (!value.isDouble() || number != std::int64_t(number) || number < double(lowest) || number > double(highest))
        Broken(std::string(name) + " が範囲外です");
    return std::int64_t(number);
}

} // namespace

// Files keep this word and KindByOption reads it back, so renaming a kind's option makes files
// already saved with it unreadable.
std::string_view KindKey(MatterKind kind) { return KindWords(kind).Option; }

QByteArray EstimateJson(const Estimate& estimate)
{
    QJsonArray costs;
    // A double holds whole numbers exactly up to 2^53, about 9 * 10^15, far above LargestCostYen.
    for (const CostRow& row : estimate.Costs)
        costs.append(QJsonObject{{u"label"_s, row.Label}, {u"yen"_s, double(row.Yen)}, {u"taxable"_s, row.Taxable}});
    const QJsonObject office{{u"name"_s, estimate.Office.Name},
                             {u"lawyer"_s, estimate.Office.Lawyer},
                             {u"address"_s, estimate.Office.Address},
                             {u"telephone"_s, estimate.Office.Telephone},
                             {u"registration"_s, estimate.Office.Registration}};
    const QJsonObject object{
        {u"format"_s, FormatName},
        {u"version"_s, EstimateFormatVersion},
        {u"client"_s, estimate.Client},
        {u"honorific"_s, KeyOf(HonorificKeys, estimate.Honorific)},
        {u"matter"_s, estimate.Matter},
        {u"date"_s, estimate.Date.toString(Qt::ISODate)},
        {u"reiwa"_s, estimate.Reiwa},
        {u"kind"_s, Words(KindKey(estimate.Kind))},
        {u"benefit"_s, estimate.Benefit},
        {u"unassessable"_s, estimate.Unassessable},
        {u"benefitBasis"_s, estimate.BenefitBasis},
        {u"retainerPercent"_s, estimate.RetainerPercent},
        {u"successFeePercent"_s, estimate.SuccessFeePercent},
        {u"reduction"_s, estimate.Reduction},
        {u"minimum"_s, estimate.Minimum},
        {u"tax"_s, estimate.WithTax},
        {u"withholding"_s, estimate.Withholding},
        {u"rounding"_s, KeyOf(RoundingKeys, estimate.Rounding)},
        {u"costs"_s, costs},
        {u"notes"_s, estimate.Notes},
        {u"office"_s, office},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

Estimate EstimateFromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull())
        Broken("JSON の誤り: " + error.errorString().toStdString() + "、" + std::to_string(error.offset) + " バイト目");
    // Comes before the version, so that some other JSON is told as a wrong format and not as a
    // newer file.
    if (!document.isObject() || document.object().value(u"format"_s).toString() != FormatName)
        Broken("形式名 " + FormatName.toStdString() + " がありません");
    const QJsonObject object = document.object();
    // 0 lies outside the range from 1, so it can only mean that the field is missing; a written 0
    // is refused inside Whole.
    const std::int64_t version = Whole(object, "version", 1, std::numeric_limits<int>::max(), 0);
    if (version == 0)
        Broken("version がありません");
    // Refused before any other field is read, with a message of its own, as a newer version may
    // give the fields another meaning.
    if (version > EstimateFormatVersion)
        throw EstimateFileError(NewerFileText(int(version), EstimateFormatVersion));

    // The defaults passed for missing flags and percentages repeat those of the Estimate struct,
    // so the two must change together.
    Estimate estimate;
    estimate.Client = Text(object, "client");
    estimate.Honorific = ValueOf(HonorificKeys, object, "honorific");
    estimate.Matter = Text(object, "matter");
    estimate.Date = QDate::fromString(Text(object, "date"), Qt::ISODate);
    // There is no default date: a missing one is an empty text, which gives an invalid date and is
    // refused here.
    if (!estimate.Date.isValid())
        Broken("date が日付 (YYYY-MM-DD) ではありません");
    estimate.Reiwa = Flag(object, "reiwa", false);
    const std::optional<MatterKind> kind = KindByOption(Text(object, "kind").toStdString());
    if (!kind)
        Broken("kind が不明です");
    estimate.Kind = *kind;
    estimate.Benefit = Text(object, "benefit");
    estimate.Unassessable = Flag(object, "unassessable", false);
    estimate.BenefitBasis = Text(object, "benefitBasis");
    estimate.RetainerPercent = int(Whole(object, "retainerPercent", LowestPercent, HighestPercent, 100));
    estimate.SuccessFeePercent = int(Whole(object, "successFeePercent", LowestPercent, HighestPercent, 100));
    estimate.Reduction = Flag(object, "reduction", true);
    estimate.Minimum = Flag(object, "minimum", true);
    estimate.WithTax = Flag(object, "tax", false);
    estimate.Withholding = Flag(object, "withholding", false);
    estimate.Rounding = ValueOf(RoundingKeys, object, "rounding");
    const QJsonValue costs = object.value(u"costs"_s);
    if (!costs.isArray() && !costs.isUndefined())
        Broken("costs が配列ではありません");
    // Missing costs give an empty array and so no rows. The yen of a row has the same bounds as a
    // cost typed in, 0 to LargestCostYen.
    for (const QJsonValue& value : costs.toArray()) {
        if (!value.isObject())
            Broken("costs の行が オブジェクトではありません");
        const QJsonObject row = value.toObject();
        estimate.Costs.push_back(
            {Text(row, "label"), Whole(row, "yen", 0, LargestCostYen, 0), Flag(row, "taxable", false)});
    }
    // A file without notes keeps the default notes, while an empty text in the file clears them.
    if (object.contains(u"notes"_s))
        estimate.Notes = Text(object, "notes");
    // A missing office gives an empty object, whose five texts all come out empty.
    const QJsonObject office = object.value(u"office"_s).toObject();
    estimate.Office = {Text(office, "name"), Text(office, "lawyer"), Text(office, "address"), Text(office, "telephone"),
                       Text(office, "registration")};
    return estimate;
}

void SaveEstimate(const Estimate& estimate, const QString& path)
{
    QSaveFile file(path);
    const QByteArray json = EstimateJson(estimate);
    // The order matters: commit is reached only after a full write, and without it QSaveFile drops
    // its temporary file and leaves the old one in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw EstimateFileError(UnwritableFileText(file.errorString().toStdString()));
}

Estimate LoadEstimate(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EstimateFileError(UnreadableFileText(file.errorString().toStdString()));
    // An estimate is a few kilobytes; a large file is not one.
    constexpr qint64 LargestFile = 1 << 20;
    // Checked before readAll, so a huge file is never loaded; exactly 1,048,576 bytes still
    // passes.
    if (file.size() > LargestFile)
        Broken("ファイルが大きすぎます");
    return EstimateFromJson(file.readAll());
}
