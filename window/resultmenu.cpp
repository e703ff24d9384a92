#include "window/resultmenu.h"

#include "calc/breakdown.h"
#include "guidance/guidance.h"
#include "window/controls.h"
#include "window/fixedlabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString CopyFigureText = u"この金額をコピー"_s;
const QString CopyResultText = u"結果をコピー"_s;
const QString BreakdownTitle = u"計算の内訳"_s;

namespace {

// The window's fields come in the order of the breakdown's figures.
static_assert([] {
    for (std::size_t i = 0; i < FigureKinds.size(); ++i)
        if (FigureFields[i].figure != FigureKinds[i].Figure)
            return false;
    return FigureFields.size() == FigureKinds.size();
}());

} // namespace

ResultMenu::ResultMenu(QWidget* window, const Fields& fields)
    : QObject(window)
    , m_window(window)
    , m_fields(fields)
    , m_copyResult(new QAction(CopyResultText, window))
{
    // Ctrl+C (and the desktop's other copy keys) anywhere in the window; the
    // amount field leaves them to us when it has nothing selected.
    m_copyResult->setShortcuts(QKeySequence::Copy);
    m_copyResult->setShortcutContext(Qt::WindowShortcut);
    m_copyResult->setEnabled(false);
    connect(m_copyResult, &QAction::triggered, this, &ResultMenu::copyResult);
    window->addAction(m_copyResult);

    // Labels and buttons pass a right click on to the window.
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(window, &QWidget::customContextMenuRequested, this, &ResultMenu::openMenu);
}

void ResultMenu::show(const QString& typed, const AmountReading& reading, bool withTax)
{
    m_shown = Shown{typed, reading, withTax};
    m_copyResult->setEnabled(true);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString breakdown = QString::fromStdString(FigureBreakdown(m_shown->amount.Amount, withTax, i));
        m_fields[i]->setToolTip(m_fields[i]->fullText() + FigureUnitText + u'\n' + breakdown);
        m_fields[i]->setAccessibleDescription(breakdown);
    }
}

void ResultMenu::forget()
{
    m_shown.reset();
    m_copyResult->setEnabled(false);
    // A breakdown of figures no longer shown would be read as theirs.
    for (FixedLabel* field : m_fields)
        field->setAccessibleDescription(QString());
}

void ResultMenu::openMenu(const QPoint& position)
{
    const auto field = std::find(m_fields.begin(), m_fields.end(), m_window->childAt(position));
    FixedLabel* figure = field == m_fields.end() ? nullptr : *field;

    auto* menu = new QMenu(m_window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copyFigure
        = menu->addAction(CopyFigureText, this, [figure] { QApplication::clipboard()->setText(figure->fullText()); });
    copyFigure->setEnabled(m_shown && figure);
    menu->addAction(m_copyResult);
    menu->addAction(BreakdownTitle, this, &ResultMenu::showBreakdown)->setEnabled(m_shown.has_value());
    if (m_more) {
        menu->addSeparator();
        menu->addAction(m_more);
    }
    menu->popup(m_window->mapToGlobal(position));
}

void ResultMenu::copyResult()
{
    if (!m_shown)
        return;
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(ResultText(m_shown->amount, m_shown->withTax)));
    data->setHtml(QString::fromStdString(ResultHtml(m_shown->amount, m_shown->withTax)));
    QApplication::clipboard()->setMimeData(data);
}

void ResultMenu::showBreakdown()
{
    if (!m_shown)
        return;
    QDialog box(m_window);
    box.setWindowTitle(BreakdownTitle);
    auto* text = new QPlainTextEdit(&box);
    text->setObjectName(u"breakdown"_s);
    text->setReadOnly(true);
    // A step broken over two lines would no longer read as one calculation.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QString report
        = QString::fromStdString(CalculationReport(m_shown->typed.toStdString(), m_shown->amount, m_shown->withTax));
    text->setPlainText(report);
    text->setAccessibleName(BreakdownTitle);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
    connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Wide enough for the longest step where the screen allows it; beyond, the
    // text scrolls.
    int widest = 0;
    for (const QString& line : report.split(u'\n'))
        widest = std::max(widest, text->fontMetrics().horizontalAdvance(line));
    const int frame = 2 * (text->frameWidth() + int(text->document()->documentMargin()))
                      + layout->contentsMargins().left() + layout->contentsMargins().right()
                      + text->verticalScrollBar()->sizeHint().width();
    const QRect screen = m_window->screen()->availableGeometry();
    box.resize(std::min(widest + frame, screen.width() * 9 / 10), 360);
    IgnoreRepeatedKeys(box);
    text->setFocus();
    box.exec();
}
