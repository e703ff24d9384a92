#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The texts of the fee estimate (報酬見積書): its page, its dialog and its
// file's messages, in UTF-8.

inline constexpr std::string_view EstimateTitle = "報酬見積書";
inline constexpr std::string_view EstimateMenuWord = "見積書を作成…";

// The page.
inline constexpr std::string_view EstimateGreeting = "下記のとおりお見積もり申し上げます。";
inline constexpr std::string_view MatterHeading = "件名";
inline constexpr std::string_view BenefitHeading = "経済的利益";
inline constexpr std::string_view ItemHeading = "項目";
inline constexpr std::string_view BasisHeading = "内容";
inline constexpr std::string_view AmountColumnHeading = "金額";
inline constexpr std::string_view RetainerWord = "着手金";
inline constexpr std::string_view SuccessFeeWord = "報酬金（見込み）";
// Where a fee's breakdown (YenFeeBreakdown) reaches its tax.
inline constexpr std::string_view TaxStepPrefix = "消費税:";
inline constexpr std::string_view TaxLineWord = "消費税（10%）";
inline constexpr std::string_view WithholdingLineWord = "源泉徴収税額";
inline constexpr std::string_view CostTaxLineWord = "実費等の消費税（10%）";
inline constexpr std::string_view AtEngagementWord = "ご依頼時にお支払いいただく額";
inline constexpr std::string_view AtEndWord = "事件終了時にお支払いいただく額（見込み）";
inline constexpr std::string_view NotesHeading = "備考";
// Closes the document, as a formal letter does.
inline constexpr std::string_view EndWord = "以上";
inline constexpr std::string_view TaxableWord = "課税";
inline constexpr std::string_view NotTaxableWord = "非課税";
inline constexpr std::string_view RegistrationWord = "登録番号";
inline constexpr std::string_view TelephoneWord = "電話";
inline constexpr std::string_view UnassessableWord = "算定不能";
inline constexpr std::string_view DefaultNotes
    = "報酬金は事件の結果によって定まるため、上記は想定した結果による見込みの額です。\n"
      "実費は、実際に生じた額をその都度精算いたします。";

// The client's honorific.
enum class EstimateHonorific { Sama, Onchu };
std::string_view HonorificWord(EstimateHonorific honorific);

// The date as the page writes it: 2027年1月2日, or in the era, 令和9年1月2日
// (令和元年 for its first year).
std::string EstimateDateText(int year, int month, int day, bool reiwa);

// Yen with digit groups, 1,234,567円; an amount taken off with a minus sign.
std::string SignedYenText(std::int64_t yen);
// The result a success fee assumes.
std::string AssumedResultText(std::int64_t benefitYen);
// The benefit line: the amount in yen, with how it was set where given.
std::string BenefitText(std::int64_t benefitYen, bool unassessable, std::string_view basis);

// The dialog's labels, each also its field's accessible name.
inline constexpr std::string_view ClientLabel = "宛名";
inline constexpr std::string_view HonorificLabel = "敬称";
inline constexpr std::string_view MatterLabel = "件名";
inline constexpr std::string_view DateLabel = "日付";
inline constexpr std::string_view EraLabel = "日付の表記";
inline constexpr std::string_view WesternEraWord = "西暦";
inline constexpr std::string_view ReiwaWord = "令和";
inline constexpr std::string_view BenefitLabel = "経済的利益（円）";
inline constexpr std::string_view UnassessableLabel = "算定不能（800万円とする）";
inline constexpr std::string_view BenefitBasisLabel = "算定の根拠";
inline constexpr std::string_view RetainerPercentLabel = "着手金の割合";
inline constexpr std::string_view SuccessFeePercentLabel = "報酬金の割合";
inline constexpr std::string_view ReductionLabel = "3分の2に減額する";
inline constexpr std::string_view MinimumLabel = "最低額を適用する";
inline constexpr std::string_view TaxLabel = "消費税10%を加算する";
inline constexpr std::string_view WithholdingLabel = "源泉徴収する（法人の依頼者）";
inline constexpr std::string_view RoundingLabel = "1円未満の端数";
inline constexpr std::string_view RoundDownWord = "切り捨て";
inline constexpr std::string_view RoundNearestWord = "四捨五入";
inline constexpr std::string_view RoundUpWord = "切り上げ";
inline constexpr std::string_view CostsLabel = "実費・日当";
inline constexpr std::string_view CostLabelColumn = "項目";
inline constexpr std::string_view CostYenColumn = "金額（円）";
inline constexpr std::string_view CostTaxColumn = "消費税";
inline constexpr std::string_view AddRowLabel = "行を追加";
inline constexpr std::string_view RemoveRowLabel = "行を削除";
inline constexpr std::string_view RowUpLabel = "上へ";
inline constexpr std::string_view RowDownLabel = "下へ";
inline constexpr std::string_view NewCostWord = "実費";
inline constexpr std::string_view NotesLabel = "備考";
inline constexpr std::string_view OfficeNameLabel = "事務所名";
inline constexpr std::string_view LawyerLabel = "弁護士名";
inline constexpr std::string_view AddressLabel = "所在地";
inline constexpr std::string_view TelephoneLabel = "電話番号";
inline constexpr std::string_view RegistrationLabel = "登録番号";
inline constexpr std::string_view TotalsLabel = "合計";
inline constexpr std::string_view PreviewLabel = "見積書のプレビュー";
inline constexpr std::string_view PrintLabel = "印刷…";
inline constexpr std::string_view PdfLabel = "PDFに保存…";
inline constexpr std::string_view CopyLabel = "表をコピー";
inline constexpr std::string_view OpenLabel = "開く…";
inline constexpr std::string_view SaveLabel = "保存…";
inline constexpr std::string_view CloseLabel = "閉じる";
inline constexpr std::string_view FileFilterWord = "報酬見積書 (*.feeestimate)";
inline constexpr std::string_view PdfFilterWord = "PDF (*.pdf)";
inline constexpr std::string_view AskSaveText = "見積書は変更されています。保存しますか？";
inline constexpr std::string_view FeeErrorTitle = "計算できません";

// The totals as the dialog shows and a screen reader speaks them.
std::string TotalsText(std::int64_t atEngagement, std::int64_t atEnd);

// The file's messages.
std::string NewerFileText(int version, int known);
std::string BrokenFileText(std::string_view why);
std::string UnreadableFileText(std::string_view why);
std::string UnwritableFileText(std::string_view why);
