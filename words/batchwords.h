#pragma once

#include <string>
#include <string_view>
#include <vector>

// The batch's texts: the error texts of refused rows, in the CSV and on
// standard error, and its notices on standard error.

// A row's error texts.
inline constexpr std::string_view NoNumberError = "金額として読める数字がありません。";
inline constexpr std::string_view NotDigitGroupsError = "カンマが3桁ごとの区切りでないため、計算できません。列が複数あ"
                                                        "るファイルなら、--column で金額の列を選んでください。";
inline constexpr std::string_view TooManyFieldsError = "1行目より列が多い行のため、計算できません。";
inline constexpr std::string_view NotCp932Error = "CP932で書けない文字があるため、この行は出力できません。";
// A line with bytes that are not text in the encoding named.
std::string NotTextError(std::string_view encodingName);

// The heading of an input column when the file has no header: 列1, 列2, …
std::string InputColumnHeading(std::size_t column);

// Notices on standard error.
std::string ChosenEncodingNotice(std::string_view inputName, std::string_view encodingName);
std::string HeaderNotice(const std::vector<std::string>& cells);
std::string AmountColumnNotice(std::size_t column, std::string_view heading);
// Why no column was chosen, with the header cells and how to choose.
std::string NoAmountColumnError(const std::vector<std::string>& cells, std::size_t amountNames);
std::string ColumnNumberError(std::size_t column, std::size_t columns);
std::string ColumnNameError(std::string_view name, const std::vector<std::string>& cells);

// The header cells that name the amount column: these, or a cell that holds
// AmountWord.
inline constexpr std::string_view AmountColumnNames[] = {"金額", "経済的利益", "経済的利益の金額", "請求額"};
inline constexpr std::string_view AmountWord = "金額";
