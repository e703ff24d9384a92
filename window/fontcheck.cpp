#include "window/fontcheck.h"

#include "window/controls.h"
#include "window/installedface.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class FirstPaintCheck : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            ReportMissingJapaneseFace(*static_cast<QWidget*>(watched));
            deleteLater();
        }
        return false;
    }
};

} // namespace

// Asked in the fonts the controls are drawn in (their installed face alone
// where it has every character), so the font engines made here are the ones
// their first paint needs anyway.
bool DrawsWindowTexts(const QWidget& window)
{
    for (const Control& control : WindowControls()) {
        const QWidget* widget = window.findChild<const QWidget*>(control.Name);
        if (!widget)
            continue;
        const QFontMetrics metrics(ShapingFont(widget->font(), control.Text));
        for (const char32_t character : control.Text.toUcs4()) {
            if (!QChar::isSpace(character) && QChar::category(character) != QChar::Other_Control
                && !metrics.inFontUcs4(character))
                return false;
        }
    }
    return true;
}

void ReportMissingJapaneseFace(const QWidget& window)
{
    if (DrawsWindowTexts(window))
        return;
    // The faces the package depends on, first the one it prefers.
    QStringList packages = QStringLiteral(FEE_JAPANESE_FONT_PACKAGES).split(u" | "_s);
    const QString first = packages.takeFirst();
    const QString line = u"feecalc: no installed font has the window's Japanese characters; install the package "_s
                         + first + (packages.isEmpty() ? QString() : u" (or "_s + packages.join(u", "_s) + u')')
                         + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

void ReportMissingJapaneseFaceOnFirstPaint(QWidget& window) { window.installEventFilter(new FirstPaintCheck(&window)); }
