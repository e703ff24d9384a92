#include "calc/calculation.h"

#include "calc/amountreading.h"
#include "calc/figuretext.h"

Calculation CalculateAmountText(std::u16string_view amountText, bool withTax)
{
    return CalculateAmount(ParseAmount(amountText), withTax);
}

Calculation CalculateAmount(const AmountReading& reading, bool withTax)
{
    if (reading.Refused)
        throw AmountTextError(*reading.Refused);
    return CalculateAmount(reading.Amount, withTax);
}

Calculation CalculateAmount(double amount, bool withTax)
{
    Calculation result;
    result.amount = amount;
    result.figures = CalculateFees(result.amount, withTax);
    for (std::size_t i = 0; i < FeeFigureMembers.size(); ++i) {
        FigureText& text = result.texts[i];
        const char* end = WriteFigure(result.figures.*FeeFigureMembers[i], text.characters.data());
        text.length = std::uint8_t(end - text.characters.data());
    }
    return result;
}
