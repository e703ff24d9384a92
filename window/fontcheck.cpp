/*
 * Tests the characters of each control's table text against the font its widget is drawn in, and
 * turns the first one missing into a single line on standard error, at once or after the first
 * frame.
 */
#include "window/fontcheck.h"

#include "window/afterfirstframe.h"
#include "window/controls.h"
#include "window/form2.h"
#include "window/installedface.h"

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <cstdio>

using namespace Qt::StringLiterals;

// Asked in the fonts the controls are drawn in (their installed face alone
// where it has every character).
bool DrawsWindowTexts(const Form2& window)
{
    const QList<Control>& controls = WindowControls();
    // Rows and widgets are paired by index, so both lists must keep the same order and length.
    const QList<QWidget*>& widgets = window.controls();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const Control& control = controls[i];
        const QWidget* widget = widgets[i];
        const QFontMetrics metrics(ShapingFont(widget->font(), control.Text));
        for (const char32_t character : control.Text.toUcs4()) {
            // Spaces and control characters such as line breaks need no glyph, so a font without
            // them must not count as a failure.
            if (!QChar::isSpace(character) && QChar::category(character) != QChar::Other_Control
                && !metrics.inFontUcs4(character))
                return false;
        }
    }
    return true;
}

void ReportMissingJapaneseFace(const Form2& window)
{
    if (DrawsWindowTexts(window))
        return;
    // The faces the package depends on, first the one it prefers.
    QStringList packages = QStringLiteral(FEE_JAPANESE_FONT_PACKAGES).split(u" | "_s);
    // Taken out of the list, so that only the alternatives remain: "a | b | c" is reported as "a
    // (or b, c)", and "a" alone without brackets.
    const QString first = packages.takeFirst();
    const QString line = u"feecalc: no installed font has the window's Japanese characters; install the package "_s
                         + first + (packages.isEmpty() ? QString() : u" (or "_s + packages.join(u", "_s) + u')')
                         + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
}

void ReportMissingJapaneseFaceAfterFirstFrame(Form2& window)
{
    // The window is captured by reference, so it must still exist when this runs.
    AfterFirstFrame(window, [&window] { ReportMissingJapaneseFace(window); });
}
