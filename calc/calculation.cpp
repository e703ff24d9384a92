/*
 * Brings an amount given as text, reading or number to the double overload, which computes the fee
 * figures first and then their texts.
 */
#include "calc/calculation.h"

#include "calc/amountreading.h"
#include "calc/exactfigures.h"
#include "calc/figuretext.h"

Calculation CalculateAmountText(std::u16string_view amountText, bool withTax)
{
    return CalculateAmount(ParseAmount(amountText), withTax);
}

Calculation CalculateAmount(const AmountReading& reading, bool withTax)
{
    // Without this check the refused reading's NaN would surface as FeeArithmeticError, losing the
    // reason.
    if (reading.Refused)
        throw AmountTextError(*reading.Refused);
    return CalculateAmount(reading.Amount, withTax);
}

Calculation CalculateAmount(double amount, bool withTax)
{
    Calculation result;
    result.Amount = amount;
    result.Figures = CalculateFees(result.Amount, withTax);
    if (IsWholeYen(amount)) {
        WriteWholeYenFigures(amount, withTax, result.Figures, result.Texts);
        return result;
    }
    // Reached by amounts with a fraction, such as 0.5, or of magnitude 2^44 and up.
    for (std::size_t i = 0; i < FigureCount; ++i) {
        FigureText& text = result.Texts[i];
        const char* end = WriteFigure(result.Figures.*FigureTable[i].Member, text.Characters.data());
        text.Length = std::uint8_t(end - text.Characters.data());
    }
    return result;
}
