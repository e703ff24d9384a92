#pragma once

#include "estimate/estimate.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string_view>

// The .feeestimate file: a small JSON object with a format version. A file
// of a newer version, or one that is not whole, is refused as a whole.

inline constexpr int EstimateFormatVersion = 1;
inline constexpr std::string_view EstimateFileSuffix = "feeestimate";

// A file refused or not written; the message is a Japanese sentence.
class EstimateFileError : public std::runtime_error
{
public:
    explicit EstimateFileError(const std::string& message)
        : std::runtime_error(message)
    { }
    QString message() const { return QString::fromUtf8(what()); }
};

QByteArray EstimateJson(const Estimate& estimate);
Estimate EstimateFromJson(const QByteArray& json);

// Written whole or not at all (QSaveFile): the old file stays as it was on
// any failure.
void SaveEstimate(const Estimate& estimate, const QString& path);
Estimate LoadEstimate(const QString& path);

// The kinds as the file and the command line name them.
std::string_view KindKey(MatterKind kind);
