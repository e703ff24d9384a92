/*
 * Puts column numbers, names and header cells into the batch's messages. Those that show the
 * header share Listed, which numbers the cells from 1 as --column counts them, so a number read in
 * a message can be typed back as the option.
 */
#include "words/batchwords.h"

namespace {

// 1 番号, 2 依頼者, 3 経済的利益
std::string Listed(const std::vector<std::string>& cells)
{
    // Cells "番号" and "" give "1 番号, 2 (empty)": an empty cell keeps its number and stays visible.
    std::string list;
    for (std::size_t i = 0; i < cells.size(); ++i)
        list += (i ? ", " : "") + std::to_string(i + 1) + " " + (cells[i].empty() ? "(empty)" : cells[i]);
    return list;
}

} // namespace

std::string NotTextError(std::string_view encodingName)
{
    return std::string(encodingName) + "として読めないバイトがあるため、計算できません。";
}

std::string InputColumnHeading(std::size_t column) { return "列" + std::to_string(column); }

std::string ChosenEncodingNotice(std::string_view inputName, std::string_view encodingName)
{
    return "reading " + std::string(inputName) + " as " + std::string(encodingName) + " (--encoding chooses another)";
}

std::string HeaderNotice(const std::vector<std::string>& cells)
{
    return "line 1 is a header: " + Listed(cells) + " (--no-header reads it as a row)";
}

std::string AmountColumnNotice(std::size_t column, std::string_view heading)
{
    return "the amounts are column " + std::to_string(column) + ", " + std::string(heading)
           + " (--column chooses another)";
}

std::string NoAmountColumnError(const std::vector<std::string>& cells, std::size_t amountNames)
{
    return std::string(amountNames == 0 ? "no column of line 1 is named as an amount"
                                        : "several columns of line 1 are named as an amount")
           + ": " + Listed(cells) + "; choose one with --column N or --column NAME, as --column "
           + std::to_string(cells.size());
}

std::string ColumnNumberError(std::size_t column, std::size_t columns)
{
    return "--column " + std::to_string(column) + ": line 1 has " + std::to_string(columns)
           + (columns == 1 ? " column" : " columns");
}

std::string ColumnNameError(std::string_view name, const std::vector<std::string>& cells)
{
    // One text serves both failures, no match and more than one; the list shows which it was.
    return "--column " + std::string(name) + ": no cell of line 1 is '" + std::string(name)
           + "', or several are: " + Listed(cells);
}
