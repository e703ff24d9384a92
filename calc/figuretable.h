#pragma once

#include "calc/fees.h"

#include <array>
#include <cstddef>
#include <optional>

// The six figures of FeeFigures, in the order they are computed, written and
// shown: each with the key its heading is found by (in words/), the fee it
// is of and the factor of its range. Everything that lists the figures (the
// window's fields, the copied result, the batch's columns, the breakdown)
// walks this table.

enum class FigureKey {
    StandardRetainer,
    MinimumRetainer,
    MaximumRetainer,
    StandardSuccessFee,
    MinimumSuccessFee,
    MaximumSuccessFee,
};

struct FigureRow {
    FigureKey Key;
    double FeeFigures::* Member;
    bool SuccessFee;
    std::optional<double> RangeFactor; // none for the standard figures
};

inline constexpr std::array<FigureRow, 6> FigureTable{{
    {FigureKey::StandardRetainer, &FeeFigures::StandardRetainer, false, std::nullopt},
    {FigureKey::MinimumRetainer, &FeeFigures::MinimumRetainer, false, MinimumFactor},
    {FigureKey::MaximumRetainer, &FeeFigures::MaximumRetainer, false, MaximumFactor},
    {FigureKey::StandardSuccessFee, &FeeFigures::StandardSuccessFee, true, std::nullopt},
    {FigureKey::MinimumSuccessFee, &FeeFigures::MinimumSuccessFee, true, MinimumFactor},
    {FigureKey::MaximumSuccessFee, &FeeFigures::MaximumSuccessFee, true, MaximumFactor},
}};

inline constexpr std::size_t FigureCount = FigureTable.size();

// The figure's place in FigureTable.
constexpr std::size_t FigureIndex(FigureKey key)
{
    for (std::size_t i = 0; i < FigureCount; ++i)
        if (FigureTable[i].Key == key)
            return i;
    return FigureCount;
}
// Each key names one row.
static_assert([] {
    for (std::size_t i = 0; i < FigureCount; ++i)
        if (FigureIndex(FigureTable[i].Key) != i)
            return false;
    return true;
}());
