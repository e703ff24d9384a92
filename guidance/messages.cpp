#include "guidance/messages.h"

using namespace Qt::StringLiterals;

// The texts are shown character for character: U+3000 and the ASCII blank are
// different characters, and leading and trailing blanks are part of the text.

QString GuidanceBody(const GuidanceMessage& message) { return message.Lines.join(u"\r\n"_s); }

// Command5: the calculation is one simple example among many
const GuidanceMessage DetailsGuidance = {
    u"多種多様な計算の一例です"_s,
    {
        u"旧基準は、"_s,
        u""_s,
        u"経済的利益の計算方法も  多様な方式を  採用しており、"_s,
        u""_s,
        u"また、"_s,
        u""_s,
        u"経済的利益による着手金等の計算も  その受任内容に応じて  多様な計算をしています。"_s,
        u""_s,
        u"この計算書は  経済的利益金額から　単純に計算する場合の一例を  示しているものです。"_s,
        u""_s,
        u"報酬等の計算は、このように単純には計算できないものであり、"_s,
        u""_s,
        u"事案の内容等を綜合して、"_s,
        u""_s,
        u"依頼者と協議して決定されるものであることを理解して下さい。"_s,
    },
};

// Command7: economic benefit that cannot be assessed in money
const GuidanceMessage UnassessableBenefitGuidance = {
    u"経済的利益算定不能場合"_s,
    {
        u"旧基準は、"_s,
        u""_s,
        u"経済的利益を  金額的に算定できない  場合"_s,
        u""_s,
        u"その、金額をーー　８００万円として計算する　ーー旨の規定を設けていました。 "_s,
        u""_s,
        u"この計算書でーー　経済的利益の金額を８００万円として計算　ーーしてみて下さい。標準着手金額は４９万円と計算されます。"_s,
        u""_s,
        u"弁護士に事件を依頼する場合の  着手金、報酬等の計算は、  事案を綜合して、"_s,
        u""_s,
        u"依頼者と協議して決定されるものであることを理解して下さい。"_s,
    },
};

// Command8: daily allowances
const GuidanceMessage DailyAllowanceGuidance = {
    u"日当など"_s,
    {
        u"日当などは、"_s,
        u""_s,
        u"半日（往復２時間を超え４時間まで）"_s,
        u""_s,
        u"　　　　日当の標準金額は  　３万円以上～～５万円以下 "_s,
        u""_s,
        u"一日（往復４時間を超える場合）"_s,
        u""_s,
        u"　　　　日当の標準金額は   　５万円以上～１０万円以下"_s,
        u""_s,
        u"・・・・・・"_s,
    },
};

// Command10: claims for the refund of overpaid sums
const GuidanceMessage OverpaymentRefundGuidance = {
    u"過払い請求事件のー現在のー概ねの着手金、報酬の合計金額"_s,
    {
        u"旧基準は、"_s,
        u""_s,
        u"過払い金請求事件について、旧基準１６条以外の他の目安は定めていませんでした。"_s,
        u""_s,
        u"従って、旧基準での参考金額の表示はできません。 "_s,
        u""_s,
        u"現在、概ね、"_s,
        u""_s,
        u"回収した過払い金合計の"_s,
        u""_s,
        u"着手金、報酬を合算、合計して、　　約１５％～２０％程度　　の金額と思います。"_s,
        u""_s,
        u"（正しいか否か、正確にはわかりません）"_s,
    },
};

// Command11: juvenile cases
const GuidanceMessage JuvenileCaseGuidance = {
    u"少年事件ー着手金額・報酬金額"_s,
    {
        u"着手金額は、"_s,
        u""_s,
        u"①身柄拘束されている事件ーの標準着手金額ーー３０万円"_s,
        u""_s,
        u"②身柄拘束されていない事件ーの標準着手金額ーー２０万円"_s,
        u""_s,
        u"報酬金額は"_s,
        u""_s,
        u"①　非行事実なしに基づく審判不開始又は不処分ーの標準報酬金額ー４０万円"_s,
        u""_s,
        u"②　身柄事件で非行事実認定に基づく審判不開始、不処分又は保護観察ーの標準報酬金額ー３０万円"_s,
        u""_s,
        u"③　在宅事件で非行事実認定に基づく審判不開始、不処分又は保護観察ーの標準報酬金額ー２０万円"_s,
        u""_s,
        u"事案の内容により、増減させることもあります。"_s,
    },
};

// Command12: bankruptcy, rehabilitation and debt arrangement; line 21 repeats line 15
const GuidanceMessage BankruptcyGuidance = {
    u"自己破産、民事再生、任意整理事件"_s,
    {
        u"自己破産・民事再生事件の場合の旧基準は、"_s,
        u""_s,
        u"事業者の自己破産事件ーーーー５０万円以上"_s,
        u""_s,
        u"非事業者の自己破産事件ーーー２０万円以上～３０万円～"_s,
        u""_s,
        u"自己破産以外の破産事件ーーー５０万円以上"_s,
        u""_s,
        u"会社整理事件ーーーーーーーー１００万円以上"_s,
        u""_s,
        u"特別清算事件ーーーーーーーー１００万円以上"_s,
        u""_s,
        u"会社更生事件ーーーーーーーー２００万円以上"_s,
        u""_s,
        u"事業者の民事再生事件ーーーー１００万円以上"_s,
        u""_s,
        u"非事業者の民事再生事件ーーー３０万円以上"_s,
        u""_s,
        u"小規模、給与所得個人再生ーー２０万円以上～３０万円～"_s,
        u""_s,
        u"事業者の民事再生事件ーーーー１００万円以上"_s,
    },
};

// Command13: legal consultation and written opinions
const GuidanceMessage LegalConsultationGuidance = {
    u"法律相談、鑑定料など"_s,
    {
        u"法律相談料などは、"_s,
        u""_s,
        u"①　個人からの非事業事項についての初回法律相談料（３０分毎に）ーーーー５０００円"_s,
        u""_s,
        u"②　①以外の一般法律相談料（３０分毎に）ーーーー５０００円以上～２万５０００円以下 "_s,
        u""_s,
        u"③　書面による鑑定料ーーーー１鑑定事項について、１０万円以上～３０万円以下"_s,
        u""_s,
        u"・・"_s,
        u""_s,
        u"（別途、消費税を加算する。）・・"_s,
    },
};

// Command14: preparing wills
const GuidanceMessage WillGuidance = {
    u"遺言書作成費用など"_s,
    {
        u"大阪弁護士会　遺言・相続センターの基準は、"_s,
        u""_s,
        u"原則、一通１０万５０００円で"_s,
        u""_s,
        u"また、"_s,
        u""_s,
        u"複雑な事案の場合"_s,
        u""_s,
        u"１０万５０００円～３１万５０００円で"_s,
        u""_s,
        u"上限は、一通３１万５０００円とされています。"_s,
    },
};

// Command6: the question
const GuidanceMessage InquiryQuestion = {
    u"お尋ね"_s,
    {
        u"無許諾コピー、無許諾インストール、無許諾添付ファイル送信等されましたか？"_s,
    },
};

// Command6: the reply to Yes; ends with a line of one ASCII blank
const GuidanceMessage InquiryYesReply = {
    u"お遊びです"_s,
    {
        u"無許諾コピー、無許諾インストール、無許諾添付ファイル送信は、著作権法の、排他的複製権侵害です"_s,
        u""_s,
        u"最高　　懲役3年　　の刑です "_s,
        u""_s,
        u"(著作権法のお勉強です(^_ ^),,,,,)　　冗談です。"_s,
        u""_s,
        u" "_s,
    },
};

// Command6: the reply to No
const GuidanceMessage InquiryNoReply = {
    u"お遊びです"_s,
    {
        u"失礼しました。どうぞ、ご使用下さい。"_s,
    },
};

// Command9: shown one after another
const std::array<GuidanceMessage, 4> CriminalCaseGuidance = {{
    {
        u"刑事事件の場合"_s,
        {
            u"刑事事件の場合の旧基準は、"_s,
            u""_s,
            u"起訴前事件、起訴後事件、少年事件、成人事件、簡易事件、通常事件というような分類で　着手金等を決めており、"_s,
            u""_s,
            u"また、"_s,
            u""_s,
            u"報酬金額については、実刑か執行猶予か、検察官の求刑と判決の量刑との軽減程度等を斟酌してきめていました。"_s,
            u""_s,
            u"刑事事件の場合も、単純には計算できないものであり、事案の内容等を綜合して、依頼者と協議して決定されるものであることを理解して下さい。"_s,
            u""_s,
            u"通常刑事事件の　　　①事案簡明な場合の標準着手金額   　　②事案簡明でない場合の標準着手金額"_s,
            u""_s,
            u"通常刑事事件の　　　③事案簡明な場合の標準報酬金額　　　④事案簡明でない場合の標準報酬金額"_s,
            u""_s,
            u"以上の、①～～④順番で　表示していきます。　　　ＯＫをクリックしてー順にー見ていって下さい。"_s,
        },
    },
    {
        u"刑事事件ー着手金額"_s,
        {
            u"着手金額は、"_s,
            u""_s,
            u"①事案ー簡明な場合ーの標準着手金額ーー３０万円以上～５０万円以下"_s,
            u""_s,
            u"②事案ー簡明でない場合ーの標準着手金額ーー３０万円以上～５０万円～"_s,
        },
    },
    {
        u"事案ー簡明なー刑事事件のー報酬金額"_s,
        {
            u"③事案簡明な場合の報酬金額は、"_s,
            u""_s,
            u"イ　　不起訴ーー３０万円以上５０万円以下"_s,
            u""_s,
            u"ロ　　略式命令の場合ーー上記の額を超えない金額"_s,
            u""_s,
            u"ハ　  刑の執行猶予の場合ーー３０万円以上５０万円以下の金額、"_s,
            u""_s,
            u"ニ　  求刑が減刑された場合ーー３０万円以上５０万円を超えない金額"_s,
        },
    },
    {
        u"事案ー簡明でないー刑事事件のー報酬金額"_s,
        {
            u"④事案簡明でない場合の報酬金額は、"_s,
            u""_s,
            u"イ　　不起訴ーー３０万円以上"_s,
            u""_s,
            u"ロ　　略式命令の場合ーー３０万円以上"_s,
            u""_s,
            u"ハ　  刑の執行猶予の場合ーー３０万円以上の金額、"_s,
            u""_s,
            u"ニ　  無罪判決の場合ーー５０万円以上"_s,
            u""_s,
            u"ホ　  求刑が減刑された場合ーー軽減の程度による相当な金額"_s,
        },
    },
}};
