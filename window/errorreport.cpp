/*
 * Turns an exception that escapes a handler into a message box: RunReportingErrors picks the text
 * by the exception's type, and ReportError shows it over the window and waits until it is closed.
 */
#include "window/errorreport.h"

#include "calc/amountreading.h"
#include "calc/fees.h"
#include "guidance/guidance.h"
#include "window/printwindow.h"
#include "words/amountwords.h"
#include "words/words.h"

using namespace Qt::StringLiterals;

const QString ErrorReportTitle = u"エラー"_s;
const QString AmountOutOfRangeText = QString::fromUtf8(AmountOutOfRangeMessage);
const QString UnexpectedErrorText = u"予期しないエラーが発生しました。"_s;

void ReportError(QWidget* window, const QString& message)
{
    QMessageBox box(window);
    SetUpPlainBox(box, ErrorReportTitle, message, QMessageBox::Critical, QMessageBox::Ok);
    box.exec();
}

void RunReportingErrors(QWidget* window, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const PrintError& error) {
        ReportError(window, error.message());
    } catch (const AmountTextError& error) {
        ReportError(window, QString::fromStdString(AmountRefusalMessage(error.refusal())));
    } catch (const FeeArithmeticError&) {
        ReportError(window, AmountOutOfRangeText);
    } catch (...) {
        // The clause for everything else must stay last; it has no error object to ask, so its
        // text is fixed.
        ReportError(window, UnexpectedErrorText);
    }
}
