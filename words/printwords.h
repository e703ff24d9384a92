#pragma once

#include <string_view>

// What a print tells the user, in UTF-8. %1 stands for the printer's name,
// as the user names it (with the instance); in ServerSays, for the server's
// own words, which follow ours.
namespace printwords {

// The box that stays up while a print is under way.
inline constexpr std::string_view Printing = "印刷中…";
inline constexpr std::string_view NoPrinter
    = "プリンタが見つかりません。プリンタを設定してから、もう一度印刷して下さい。";
inline constexpr std::string_view NoDefaultPrinter
    = "既定のプリンタが設定されていません。使うプリンタを既定のプリンタに設定してから、もう一度印刷して下さい。";
inline constexpr std::string_view ServerSilent
    = "印刷サーバーが応答しません。印刷サーバーが動いているか確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view ServerUnreachable
    = "印刷サーバーに接続できません。プリンタと印刷サーバーの設定を確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view DefaultPrinterGone
    = "既定のプリンタ「%1」が見つかりません。プリンタの設定を確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view Refused
    = "プリンタ「%1」は印刷ジョブを受け付けていません。プリンタの設定を確かめてから、もう一度印刷して下さい。";
// A job kept for a paused printer: not an error.
inline constexpr std::string_view Held
    = "プリンタ「%1」は一時停止しています。印刷ジョブは待機しており、プリンタが再開されると印刷されます。";
// The job's fate could not be learnt.
inline constexpr std::string_view Unknown
    = "印刷されたかどうか確認できません。プリンタのキューを確認してから印刷し直して下さい。";
inline constexpr std::string_view CancelledSilent
    = "印刷サーバーが応答しないため、プリンタ「%1」への印刷を取り消しました。"
      "印刷サーバーが動いているか確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view CancelledLost
    = "印刷サーバーとの接続が切れたため、プリンタ「%1」への印刷を取り消しました。"
      "印刷サーバーが動いているか確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view EndedByServer
    = "プリンタ「%"
      "1」の印刷ジョブは印刷サーバーで中止されました。プリンタの設定を確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view JobLost = "印刷サーバーがプリンタ「%1」の印刷ジョブを失いました。"
                                            "何も印刷されていないので、もう一度印刷できます。";
inline constexpr std::string_view NotStored
    = "印刷サーバーが印刷データを保存できなかったため、プリンタ「%1」に印刷できませんでした。"
      "印刷サーバーのディスクの空きを確かめてから、もう一度印刷して下さい。";
inline constexpr std::string_view Forbidden
    = "プリンタ「%1」に印刷する権限がありません。プリンタの設定を確かめて下さい。";
inline constexpr std::string_view FormatRefused
    = "プリンタ「%1」はこの印刷データを受け付けませんでした。プリンタの設定を確かめて下さい。";
inline constexpr std::string_view TooLarge = "印刷データが大きすぎるため、プリンタ「%1」に送れませんでした。";
inline constexpr std::string_view Busy = "印刷サーバーが混み合っているため、プリンタ「%"
                                         "1」に印刷できませんでした。しばらくしてから、もう一度印刷して下さい。";
inline constexpr std::string_view CreateFailed
    = "プリンタ「%1」の印刷ジョブを作成できませんでした。もう一度印刷して下さい。";
inline constexpr std::string_view SendFailed = "プリンタ「%1」に印刷データを送れませんでした。もう一度印刷して下さい。";
inline constexpr std::string_view FinishFailed
    = "プリンタ「%1」が印刷データを受け付けませんでした。もう一度印刷して下さい。";
inline constexpr std::string_view FindFailed
    = "プリンタ「%1」の状態を印刷サーバーから得られませんでした。もう一度印刷して下さい。";
inline constexpr std::string_view ServerFailed = "印刷サーバーとのやり取りに失敗しました。もう一度印刷して下さい。";
inline constexpr std::string_view HelperFailed = "印刷の処理が途中で終わりました。もう一度印刷して下さい。";
inline constexpr std::string_view HelperMissing = "印刷の処理を始められませんでした。もう一度印刷して下さい。";
inline constexpr std::string_view NoCups
    = "印刷に使うライブラリ（libcups）が見つかりません。CUPSをインストールしてから、もう一度印刷して下さい。";
inline constexpr std::string_view ServerSays = "\n（印刷サーバーからの応答: %1）";

} // namespace printwords
