#pragma once

#include "estimate/estimate.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The estimate's table, line by line: what the page draws and the copy
// writes, in the same order.
struct EstimateLine {
    enum Kind { Fee, Step, Cost, Total };
    Kind Role;
    QString Item;
    QString Basis;
    std::int64_t Yen;
};

std::vector<EstimateLine> EstimateLines(const Estimate& estimate, const EstimateFigures& figures);

// The table as text with tabs (a header line, then one line a row, CR LF
// between) and as an HTML table, as the window's copy writes its result.
QString EstimateTableText(const std::vector<EstimateLine>& lines);
QString EstimateTableHtml(const std::vector<EstimateLine>& lines);

// The kind's name on the page and in the dialog, and the notes of its
// breakdown (a matter moving on, a demand's success fee on recovery).
QString KindName(MatterKind kind);
QStringList KindNotes(const Estimate& estimate);
// Why the core refused the estimate's fees, in the user's words.
QString FeeErrorText(const YenFeeError& error);
QString Words(std::string_view text);
