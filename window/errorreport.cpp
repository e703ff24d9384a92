#include "window/errorreport.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

const QString ErrorReportTitle = u"エラー"_s;

void ReportError(QWidget* window, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, ErrorReportTitle,
                    message.isEmpty() ? u"予期しないエラーが発生しました。"_s : message,
                    QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
