#!/usr/bin/env bash
# Runs the program from the command line as a script would: --help,
# --version, wrong command lines, one amount, lists of amounts, and the window
# where there is no display. Checks what it prints where, and its exit
# status. No case opens a window.
#
#   scripts/test-command-line.sh PROGRAM VERSION
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 PROGRAM VERSION" >&2; exit 2; }
program=$1
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/feecalc-cli.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A locale whose decimal point is a comma, built here when the system has
# none generated (LOCPATH), so that the full stop is seen to hold in it. It is
# kept in FEE_LOCALE_DIR when that is set (the build folder: building it takes
# most of this script's time).
comma_locale=
locales=${FEE_LOCALE_DIR:-$scratch}
if locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  comma_locale=de_DE.UTF-8
elif [ -d "$locales/de_DE.UTF-8" ] ||
  { command -v localedef >/dev/null && mkdir -p "$locales" && localedef -i de_DE -f UTF-8 "$scratch/de_DE.UTF-8" 2>/dev/null &&
    { mv -T "$scratch/de_DE.UTF-8" "$locales/de_DE.UTF-8" 2>/dev/null || [ -d "$locales/de_DE.UTF-8" ]; }; }; then
  export LOCPATH=$locales
  comma_locale=de_DE.UTF-8
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# check ARGS STATUS STDOUT_PATTERN STDERR_PATTERN [STDIN]: an empty pattern
# means the stream must be empty; patterns are extended regular expressions
# on the whole text, newlines included (less any final ones). ARGS are split
# at blanks. Standard input is STDIN, or empty.
check() {
  local args=$1 want_status=$2 want_out=$3 want_err=$4 input=${5-} status=0 out err
  # Nothing may wait for a window: a hang ends after 60 s and fails.
  # shellcheck disable=SC2086
  printf '%s' "$input" | timeout 60 "$program" $args >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
  echo "--- feecalc $args: exit status $status"
  [ -z "$out" ] || sed 's/^/stdout: /' "$scratch/out"
  [ -z "$err" ] || sed 's/^/stderr: /' "$scratch/err"
  [ "$status" -eq "$want_status" ] || fail "feecalc $args: exit status $status, not $want_status"
  if [ -z "$want_out" ]; then
    [ -z "$out" ] || fail "feecalc $args: printed on standard output"
  else
    [[ $out =~ $want_out ]] || fail "feecalc $args: standard output does not match '$want_out'"
  fi
  if [ -z "$want_err" ]; then
    [ -z "$err" ] || fail "feecalc $args: printed on standard error"
  else
    [[ $err =~ $want_err ]] || fail "feecalc $args: standard error does not match '$want_err'"
  fi
}

# exact ARGS STATUS STDOUT STDERR_PATTERN [STDIN]: standard output must be
# STDOUT byte for byte (CR and a byte order mark included).
exact() {
  local args=$1 want_status=$2 want_out=$3 want_err=$4 input=${5-}
  printf '%s' "$want_out" >"$scratch/want"
  # shellcheck disable=SC2086
  printf '%s' "$input" | timeout 60 "$program" $args >"$scratch/out" 2>"$scratch/err"
  local status=$?
  echo "--- feecalc $args: exit status $status"
  sed 's/^/stderr: /' "$scratch/err"
  [ "$status" -eq "$want_status" ] || fail "feecalc $args: exit status $status, not $want_status"
  cmp -s "$scratch/want" "$scratch/out" || {
    diff <(od -c "$scratch/want") <(od -c "$scratch/out") | head -20
    fail "feecalc $args: standard output is not the expected text"
  }
  if [ -z "$want_err" ]; then
    [ -s "$scratch/err" ] && fail "feecalc $args: printed on standard error"
  else
    [[ $(cat "$scratch/err") =~ $want_err ]] || fail "feecalc $args: standard error does not match '$want_err'"
  fi
}

# --help, --version and wrong command lines.
usage='^Usage: feecalc \[--help \| --version\]'$'\n''       feecalc --amount TEXT \[--tax\]'$'\n''       feecalc --batch FILE \[--tax\] \[--column N\|NAME\] '
check --help 0 "$usage"'.*  --column N\|NAME.*  --encoding E .*  --bom  .*  --zero-for-text.*Examples:.*Exit status:' ""
check -h 0 "$usage" ""
check -help 0 "$usage" ""
check --version 0 "^feecalc ${version//./\\.}\$" ""
check -v 0 "^feecalc ${version//./\\.}\$" ""
# One line that names the fault, then the usage.
check --bogus 2 "" "^feecalc: Unknown option 'bogus'\."$'\n\n'"${usage:1}"
check "-x --help" 2 "" "^feecalc: Unknown option 'x'\."$'\n\n'"${usage:1}"
check --version=2 2 "" "^feecalc: Unexpected value after '--version'\."$'\n\n'"${usage:1}"
check "8000000" 2 "" "^feecalc: Unexpected argument '8000000'\."$'\n\n'"${usage:1}"
check "--amount 1 extra" 2 "" "^feecalc: Unexpected argument 'extra'\."
check "--batch - --amount 1" 2 "" "^feecalc: Options '--amount' and '--batch' cannot be used together\."
check --amount 2 "" "^feecalc: Missing value after '--amount'\."
# An option or an empty string is no value (a script's empty variable).
check "--amount --tax" 2 "" "^feecalc: Missing value after '--amount'\."
check "--amount= --tax" 2 "" "^feecalc: Missing value after '--amount'\."
check "--batch - --column --tax" 2 "" "^feecalc: Missing value after '--column'\."
check "--amount 1 --column 2" 2 "" "^feecalc: Option '--column' needs '--batch'\."
check "--batch - --encoding latin1" 2 "" "^feecalc: Unknown encoding 'latin1' \(utf-8 or cp932\)\."
check "--batch - --header --no-header" 2 "" "^feecalc: Options '--header' and '--no-header' cannot be used together\."
check --tax 2 "" "^feecalc: Option '--tax' needs '--amount' or '--batch'\."
check "--amount 1 --bom" 2 "" "^feecalc: Option '--bom' needs '--batch'\."

# Output that cannot be written is a failure, said on standard error.
for args in --help --version "--amount 8000000" "--batch -"; do
  status=0
  # shellcheck disable=SC2086
  printf '1\n' | timeout 60 "$program" $args >/dev/full 2>"$scratch/err" || status=$?
  echo "--- feecalc $args >/dev/full: exit status $status"
  [ "$status" -eq 2 ] || fail "feecalc $args >/dev/full: exit status $status, not 2"
  [[ $(cat "$scratch/err") =~ ^feecalc:\ cannot\ write\ to\ standard\ output:\ No\ space\ left\ on\ device$ ]] \
    || fail "feecalc $args >/dev/full: standard error is '$(cat "$scratch/err")'"
done

# One amount: the amount as read and the six figures, whole, full stop.
amount_8000000_tax='経済的利益の金額 8000000 円
標準着手金額 53.9 万円
最低着手金額 37.73 万円
最高着手金額 70.07 万円
標準報酬金額 107.8 万円
最低報酬金額 75.46 万円
最高報酬金額 140.14 万円
'
exact "--amount 8000000" 0 '経済的利益の金額 8000000 円
標準着手金額 49 万円
最低着手金額 34.3 万円
最高着手金額 63.7 万円
標準報酬金額 98 万円
最低報酬金額 68.6 万円
最高報酬金額 127.4 万円
' ""
exact "--amount 8000000 --tax" 0 "$amount_8000000_tax" ""
exact "--tax --amount=8000000" 0 "$amount_8000000_tax" ""
# Whole texts, never fitted; the decimal point is a full stop in any locale.
LC_ALL=${comma_locale:-C.UTF-8} LANG=${comma_locale:-C.UTF-8} exact "--amount 1234567.891234" 0 '経済的利益の金額 1234567.891234 円
標準着手金額 9.876543129872 万円
最低着手金額 6.9135801909104 万円
最高着手金額 12.8395060688336 万円
標準報酬金額 19.753086259744 万円
最低報酬金額 13.8271603818208 万円
最高報酬金額 25.6790121376672 万円
' ""
exact "--amount -500000" 0 '経済的利益の金額 -500000 円
標準着手金額 -4 万円
最低着手金額 -2.8 万円
最高着手金額 -5.2 万円
標準報酬金額 -8 万円
最低報酬金額 -5.6 万円
最高報酬金額 -10.4 万円
' ""
check "--amount 1e400" 1 "" "^feecalc: 金額が大きすぎるか正しくないため、計算できません。$"
check "--amount 1e308万" 1 "" "^feecalc: 金額が大きすぎるか正しくないため、計算できません。$"
# A written amount is read whole or refused, its unread part quoted.
check "--amount 3千万5百万" 1 "" "^feecalc: 「3千万5百万」の「5百万」を金額として読み取れません。$"

# Lists: the header, then one row per line, in order, CRLF rows.
header='入力,経済的利益の金額（円）,消費税加算,標準着手金額（万円）,最低着手金額（万円）,最高着手金額（万円）,標準報酬金額（万円）,最低報酬金額（万円）,最高報酬金額（万円）,エラー'$'\r\n'
rows_plain='8000000,8000000,0,49,34.3,63.7,98,68.6,127.4,'$'\r\n''3000000円,3000000,0,24,16.8,31.2,48,33.6,62.4,'$'\r\n'
rows_tax='8000000,8000000,1,53.9,37.73,70.07,107.8,75.46,140.14,'$'\r\n''3000000円,3000000,1,26.4,18.48,34.32,52.8,36.96,68.64,'$'\r\n'
exact "--batch -" 0 "$header$rows_plain" "" $'8000000\n3000000円\n'
exact "--batch - --tax" 0 "$header$rows_tax" "" $'8000000\n3000000円\n'
# CRLF line ends, a byte order mark, no line end at the end.
exact "--batch -" 0 "$header$rows_plain" "" $'\xEF\xBB\xBF8000000\r\n3000000円'
# --bom puts one before the header.
exact "--batch - --bom" 0 $'\xEF\xBB\xBF'"$header$rows_plain" "" $'8000000\n3000000円\n'
# Fields with commas and quotes are quoted (digit groups read as written); an
# empty line is refused in a batch, and is 0 with --zero-for-text.
no_number='金額として読める数字がありません。'
exact "--batch -" 1 "$header"'"3,000,000",3000000,0,24,16.8,31.2,48,33.6,62.4,'$'\r\n'',,0,,,,,,,'"$no_number"$'\r\n''"5""",5,0,4e-05,2.8e-05,5.2e-05,8e-05,5.6e-05,0.000104,'$'\r\n' \
  "^feecalc: line 2: $no_number\$" $'3,000,000\n\n5"\n'
exact "--batch - --zero-for-text" 0 "$header"'abc,0,0,0,0,0,0,0,0,'$'\r\n' "" $'abc\n'
# Bytes that are not UTF-8 go out as U+FFFD, so the CSV stays UTF-8, and refuse the line.
exact "--batch -" 1 "$header"$'7\xEF\xBF\xBD,,0,,,,,,,UTF-8として読めないバイトがあるため、計算できません。\r\n' \
  "^feecalc: line 1: UTF-8として読めないバイトがあるため、計算できません。\$" $'7\xFF\n'

# A refused line in the middle keeps its row, with empty figures and the
# error; each is said on standard error with its line number; the rest goes
# on, and the status is 1 at the end.
too_large_row='1e400,,0,,,,,,,金額が大きすぎるか正しくないため、計算できません。'$'\r\n'
too_long_row=',,1,,,,,,,"100,000文字を超える行のため、計算できません。"'$'\r\n'
# 8000000 and blanks, which the parse skips: 100,001 characters.
long_line=8000000$(printf '%*s' 99994 '')
exact "--batch -" 1 "$header${rows_plain%%$'\r\n'*}"$'\r\n'"$too_large_row${rows_plain#*$'\r\n'}" \
  "^feecalc: line 2: 金額が大きすぎるか正しくないため、計算できません。$" $'8000000\n1e400\n3000000円\n'
exact "--batch - --tax" 1 "$header$too_long_row$rows_tax$too_long_row" \
  "^feecalc: line 1: 100,000文字を超える行のため、計算できません。"$'\n'"feecalc: line 4: 100,000文字を超える行のため、計算できません。$" \
  "$long_line"$'\n8000000\n3000000円\n'"$long_line"
# An error that quotes the line is quoted as a field.
exact "--batch -" 1 "$header"'"1,5万",,0,,,,,,,"「1,5万」の「,5万」を金額として読み取れません。"'$'\r\n' \
  "^feecalc: line 1: 「1,5万」の「,5万」を金額として読み取れません。$" $'1,5万\n'
# 100,000 characters are taken, in the window's field and here.
printf "%s" "${long_line%?}" >"$scratch/longest"
status=0
"$program" --batch "$scratch/longest" >"$scratch/out" 2>"$scratch/err" || status=$?
echo "--- feecalc --batch (a line of 100,000 characters): exit status $status"
if ! { [ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] && [ "$(wc -l <"$scratch/out")" -eq 2 ] \
  && grep -q ',8000000,0,49,34.3,63.7,98,68.6,127.4,' "$scratch/out"; }; then
  fail "a line of 100,000 characters is calculated"
fi

# A kind of matter: the fees in whole yen by the kind's rules. Without --yen
# the six figures in 万円, the window's for litigation above the minimum.
check --help 0 '.*Kinds of matter \(--kind\):'$'\n''  litigation  訴訟事件（民事）'$'\n''  mediation   調停事件・示談交渉事件'$'\n''  contract    契約締結交渉'$'\n''  demand      督促手続事件'$'\n' ""
exact "--amount 8000000 --kind litigation" 0 '経済的利益の金額 8000000 円
事件の種類 訴訟事件（民事）
標準着手金額 49 万円
最低着手金額 34.3 万円
最高着手金額 63.7 万円
標準報酬金額 98 万円
最低報酬金額 68.6 万円
最高報酬金額 127.4 万円
' ""
exact "--amount 1000000 --kind litigation --tax" 0 '経済的利益の金額 1000000 円
事件の種類 訴訟事件（民事）
標準着手金額 11 万円
最低着手金額 11 万円
最高着手金額 11.44 万円
標準報酬金額 17.6 万円
最低報酬金額 12.32 万円
最高報酬金額 22.88 万円
' ""
exact "--amount 5000000 --kind mediation --tax --withholding --yen" 0 '経済的利益の金額 5000000 円
事件の種類 調停事件・示談交渉事件
着手金の税抜額 226666 円
着手金の消費税 22666 円
着手金の源泉徴収額 23142 円
着手金の支払額 226190 円
報酬金の税抜額 453333 円
報酬金の消費税 45333 円
報酬金の源泉徴収額 46285 円
報酬金の支払額 452381 円

内訳
着手金
基準額: 5,000,000円 × 5% + 90,000円 = 340,000円（300万円以上3,000万円未満）
増減: 340,000円 × 100% = 340,000円
減額: 340,000円 × 3分の2 = 226,666.666666…円
最低額: 100,000円（計算額はこれを下回りません）
端数処理: 1円未満切捨て = 226,666円
消費税: 226,666円 × 10% = 22,666円（1円未満切捨て）
源泉徴収: 226,666円 × 10.21% = 23,142円（1円未満切捨て）
支払額: 226,666円 + 22,666円 − 23,142円 = 226,190円

報酬金
基準額: 5,000,000円 × 10% + 180,000円 = 680,000円（300万円以上3,000万円未満）
増減: 680,000円 × 100% = 680,000円
減額: 680,000円 × 3分の2 = 453,333.333333…円
端数処理: 1円未満切捨て = 453,333円
消費税: 453,333円 × 10% = 45,333円（1円未満切捨て）
源泉徴収: 453,333円 × 10.21% = 46,285円（1円未満切捨て）
支払額: 453,333円 + 45,333円 − 46,285円 = 452,381円

注記
示談交渉から調停へ、または示談交渉・調停から訴訟へ移行するときの着手金は、その段階の着手金の2分の1です（この計算には含めていません）。
' ""
check "--amount 1.5 --kind demand" 1 "" "^feecalc: 経済的利益に1円未満の端数があるため、計算できません。$"
check "--amount 3千万5百万 --kind demand --yen" 1 "" "^feecalc: 「3千万5百万」の「5百万」を金額として読み取れません。$"
check "--amount 1 --kind bogus" 2 "" "^feecalc: Unknown kind 'bogus': one of litigation, mediation, contract, demand\."
check "--amount 1 --kind contract --yen --percent 131" 2 "" "^feecalc: The percentage '131' is not a whole number from 70 to 130\."
check "--amount 1 --kind contract --percent 90" 2 "" "^feecalc: Option '--percent' needs '--yen'\."
check "--amount 1 --kind contract --withholding" 2 "" "^feecalc: Option '--withholding' needs '--yen'\."
check "--amount 1 --kind contract --no-reduction" 2 "" "^feecalc: The kind 'contract' has no reduction\."
check "--amount 1 --yen" 2 "" "^feecalc: Option '--yen' needs '--kind'\."
check "--kind demand" 2 "" "^feecalc: Option '--kind' needs '--amount', '--batch' or '--unassessable'\."
check "--amount 1 --kind demand --unassessable" 2 "" "^feecalc: Option '--unassessable' cannot be used with '--amount' or '--batch'\."
check "--unassessable --kind litigation --tax --yen" 0 '^経済的利益の金額 8000000 円'$'\n''事件の種類 訴訟事件（民事）'$'\n''着手金の税抜額 490000 円'$'\n''着手金の消費税 49000 円'$'\n''.*注記'$'\n''経済的利益を算定できないため、800万円として計算しています。$' ""
kind_header='入力,経済的利益の金額（円）,事件の種類,消費税加算,源泉徴収,着手金の税抜額（円）,着手金の消費税（円）,着手金の源泉徴収額（円）,着手金の支払額（円）,報酬金の税抜額（円）,報酬金の消費税（円）,報酬金の源泉徴収額（円）,報酬金の支払額（円）,エラー'$'\r\n'
exact "--batch - --kind demand --yen --withholding --percent 130 --rounding up" 1 "$kind_header"'5000000,5000000,督促手続事件,0,1,104000,0,10618,93382,442000,0,45128,396872,'$'\r\n''1e20,,督促手続事件,0,1,,,,,,,,,"経済的利益が1,000兆円を超えるため、計算できません。"'$'\r\n''1249999,1249999,督促手続事件,0,1,50000,0,5105,44895,130000,0,13273,116727,'$'\r\n' \
  "^feecalc: line 2: 経済的利益が1,000兆円を超えるため、計算できません。$" $'5000000\n1e20\n1249999\n'

# A file that cannot be read: one message, status 2, nothing written.
check "--batch $scratch/missing" 2 "" "^feecalc: cannot read $scratch/missing: No such file or directory$"
check "--batch $scratch" 2 "" "^feecalc: cannot read $scratch: Is a directory$"
printf '8000000\r\n3000000円\r\n' >"$scratch/list"
exact "--batch $scratch/list" 0 "$header$rows_plain" ""

# No display: the two modes work, and the window says in one line what is
# missing instead of the toolkit aborting.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
status=0
printf '8000000\n' | timeout 60 "${no_display[@]}" "$program" --batch - >"$scratch/out" 2>"$scratch/err" || status=$?
echo "--- feecalc --batch - with no display: exit status $status"
if ! { [ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] && grep -q '^8000000,8000000,0,49,' "$scratch/out"; }; then
  fail "feecalc --batch - with no display"
fi
status=0
timeout 60 "${no_display[@]}" "$program" --amount 8000000 >"$scratch/out" 2>"$scratch/err" || status=$?
echo "--- feecalc --amount 8000000 with no display: exit status $status"
if ! { [ "$status" -eq 0 ] && [ ! -s "$scratch/err" ] && grep -q '^標準着手金額 49 万円$' "$scratch/out"; }; then
  fail "feecalc --amount with no display"
fi
# A fee estimate to PDF with no display, and one refused.
printf '%s' '{"format": "feecalc-estimate", "version": 1, "client": "甲野商事株式会社", "honorific": "onchu",
 "date": "2027-01-02", "kind": "mediation", "benefit": "5000000", "rounding": "down", "tax": true}' >"$scratch/e.feeestimate"
status=0
timeout 60 "${no_display[@]}" "$program" --estimate "$scratch/e.feeestimate" --pdf "$scratch/e.pdf" \
  >"$scratch/out" 2>"$scratch/err" || status=$?
echo "--- feecalc --estimate FILE --pdf OUT with no display: exit status $status"
if ! { [ "$status" -eq 0 ] && [ ! -s "$scratch/out" ] && [ "$(head -c 5 "$scratch/e.pdf")" = "%PDF-" ]; }; then
  fail "feecalc --estimate with no display"
fi
printf '{"format": "feecalc-estimate", "version": 2}' >"$scratch/newer.feeestimate"
status=0
timeout 60 "${no_display[@]}" "$program" --estimate "$scratch/newer.feeestimate" --pdf "$scratch/e.pdf" \
  >"$scratch/out" 2>"$scratch/err" || status=$?
echo "--- feecalc --estimate NEWER --pdf OUT: exit status $status"
if ! { [ "$status" -eq 1 ] && grep -q '新しい版の形式（2）' "$scratch/err" && [ "$(head -c 5 "$scratch/e.pdf")" = "%PDF-" ]; }; then
  fail "feecalc --estimate of a newer file: not refused, or the PDF before it not kept"
fi
check "--estimate x.feeestimate" 2 "" "^feecalc: Options '--estimate FILE' and '--pdf OUT.pdf' go together\.$"

status=0
timeout 60 "${no_display[@]}" "$program" >"$scratch/out" 2>"$scratch/err" || status=$?
echo "--- feecalc with no display: exit status $status"
sed 's/^/stderr: /' "$scratch/err"
[ "$status" -eq 3 ] || fail "feecalc with no display: exit status $status, not 3"
[ ! -s "$scratch/out" ] || fail "feecalc with no display: printed on standard output"
if ! { [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q 'DISPLAY.*WAYLAND_DISPLAY' "$scratch/err"; }; then
  fail "feecalc with no display: not one line naming DISPLAY and WAYLAND_DISPLAY"
fi

[ $failures -eq 0 ] && echo "OK: options, one amount, lists, refused lines, unreadable files, estimates, no display"
[ $failures -eq 0 ]
