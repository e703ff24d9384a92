// The main window as built from its control table: kinds, places, fonts,
// colours, texts, stacking, focus.
#include "form2fixture.h"
#include "window/wrappingbutton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <QValidator>
#include <iterator>
#include <memory>

using namespace Qt::StringLiterals;

// Checks the finished window twice over: against the program's own control table, read through
// WindowControls(), and against places, colours, counts and captions written out here, so that a
// slip in that table does not confirm itself. Test rows mostly carry a control's name or index,
// and the test then looks the widget up in the live window. init() builds a new window for each
// row and cleanup() destroys it, so a test may type, move the focus or clear a field without
// affecting the next.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // The _data slots run before init(), while m_form is still null, so they may read tables but
    // must not touch a control.
    void controlMatchesTable_data();
    void controlMatchesTable();
    void designPlaces_data();
    void designPlaces();
    void designColours_data();
    void designColours();
    void textLengths_data();
    void textLengths();
    void buttonCaptionsWrap_data();
    void buttonCaptionsWrap();

    void clientAreaAndFrame();
    void fontsAreJapaneseGothic();
    void stacking();
    void tabOrderWrapsAndStartsInText1();
    void buttonsAreNeitherDefaultNorCancel();
    void enterAndEscapeInText1RunNothing();
    void longPasteIsKeptWhole();
    void onlyTheSeller_blockHoldsLineBreaks();

private:
    // Owns the window; m_window only points into it and is valid from init() to cleanup().
    std::unique_ptr<Form2Fixture> m_form;
    Form2* m_window = nullptr;
};

// m_window is set only once the window is known to be exposed; the tests that grab pixels or send
// keys rely on that.
void TestWindow::init()
{
    m_form = std::make_unique<Form2Fixture>();
    QVERIFY(m_form->exposed());
    m_window = &m_form->window;
}

void TestWindow::cleanup()
{
    m_form.reset();
    m_window = nullptr;
}

// Rows carry the index into the table and take the control's name as their tag, so a failure says
// which control it was. The tag is UTF-8 because one control is named 円.
void TestWindow::controlMatchesTable_data()
{
    QTest::addColumn<int>("index");
    const QList<Control>& controls = WindowControls();
    for (int i = 0; i < controls.size(); ++i)
        QTest::newRow(controls[i].Name.toUtf8()) << i;
}

void TestWindow::controlMatchesTable()
{
    QFETCH(int, index);
    const Control& control = WindowControls()[index];
    QWidget* widget = m_form->control(control.Name);
    QVERIFY(widget);
    // The controls must be direct children: geometry() is relative to the parent, and the font and
    // stacking tests look at the window's own children only.
    QCOMPARE(widget->parentWidget(), m_window);
    // Visible here means shown, not inside the client area: Label38 starts at 10920 / 15 = 728
    // pixels, below the window's 639, and still has to pass.
    QVERIFY(widget->isVisible());

    // QFontInfo tells of the font really matched, where widget->font() would only repeat the
    // request.
    const QFontInfo font(widget->font());
    // Points become pixels at 96 DPI, 96 / 72 = 4 / 3, so 9 points must give 12 pixels.
    QCOMPARE(font.pixelSize(), qRound(control.Font.Points * 4 / 3));
    QCOMPARE(font.bold(), control.Font.Bold);
    QCOMPARE(font.italic(), control.Font.Italic);
    QVERIFY(!widget->font().underline());
    QVERIFY(!widget->font().strikeOut());

    switch (control.Kind) {
    case ControlKind::Button: {
        auto* button = qobject_cast<WrappingButton*>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), control.Text);
        QCOMPARE(button->focusPolicy(), Qt::StrongFocus);
        QVERIFY(button->isEnabled());
        break;
    }
    case ControlKind::Input: {
        auto* input = qobject_cast<QLineEdit*>(widget);
        QVERIFY(input);
        QCOMPARE(input->text(), u"0"_s);
        // Only the horizontal bit is tested, so the vertical alignment is left open; a label's
        // alignment is compared whole.
        QVERIFY(input->alignment() & Qt::AlignRight);
        if (const QValidator* validator = input->validator()) { // no character filter, only a length bound
            // The sample mixes a full-width digit, commas, a unit, a sign, an exponent, letters
            // and a tab. validate() takes both arguments by non-const reference, so they have to
            // be variables.
            QString anyText = u"３,000,000円 -1e5 abc\t"_s;
            int position = 0;
            QCOMPARE(validator->validate(anyText, position), QValidator::Acceptable);
        }
        break;
    }
    case ControlKind::Label: {
        auto* label = qobject_cast<FixedLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->text(), control.Text);
        QCOMPARE(label->hasSunkenBorder(), control.SunkenBorder);
        QCOMPARE(label->alignment(), control.Alignment);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // An invalid colour in the table means that none was given, and the label must then show
        // the window's standard button text and face colours.
        const QColor standardText = m_window->palette().color(QPalette::ButtonText);
        const QColor standardFace = m_window->palette().color(QPalette::Button);
        QCOMPARE(label->palette().color(label->foregroundRole()),
                 control.TextColour.isValid() ? control.TextColour : standardText);
        QCOMPARE(label->palette().color(label->backgroundRole()),
                 control.Background.isValid() ? control.Background : standardFace);
        break;
    }
    }
}

// Every control's place as the design gives it, in twips (left, top, width,
// height); at 96 DPI 15 twips make a pixel.
struct DesignPlace {
    const char* name;
    int left, top, width, height;
};
// The order of the entries carries no meaning, since each is looked up by name. All the values are
// multiples of 15.
const DesignPlace DesignPlaces[] = {
    {"Command1", 7440, 1200, 1695, 495},  {"Command15", 7080, 4680, 2055, 735}, {"Command2", 7440, 2040, 1695, 495},
    {"Command4", 6600, 120, 1215, 495},   {"Command3", 7680, 7080, 2895, 495},  {"Command5", 9360, 720, 1095, 375},
    {"Command7", 9360, 1200, 1095, 855},  {"Command8", 9240, 3360, 1215, 495},  {"Command10", 9240, 3960, 1215, 495},
    {"Command11", 8040, 2880, 1095, 375}, {"Command12", 9240, 4560, 1215, 615}, {"Command13", 9240, 5280, 1215, 615},
    {"Command14", 7200, 3480, 1935, 405}, {"Command9", 9240, 2760, 1215, 495},  {"Command6", 9360, 2160, 1095, 495},
    {"Text1", 2640, 840, 3495, 630},      {"Label27", 120, 960, 2415, 375},     {"Label2", 6360, 1320, 855, 375},
    {"Label5", 840, 2640, 2295, 495},     {"円", 3480, 2880, 855, 255},         {"Label6", 5040, 2640, 1935, 495},
    {"Label7", 7440, 3000, 735, 255},     {"Label11", 840, 4200, 2295, 375},    {"Label17", 3360, 4320, 735, 255},
    {"Label12", 5040, 4200, 1935, 375},   {"Label18", 7440, 4320, 615, 375},    {"Label15", 840, 5640, 2295, 375},
    {"Label19", 3480, 5640, 975, 375},    {"Label16", 5040, 5640, 1935, 495},   {"Label21", 7320, 5760, 735, 375},
    {"Label1", 0, 120, 11055, 10935},     {"Label33", 7920, 240, 2775, 375},    {"Label30", 7080, 840, 2295, 255},
    {"Label29", 360, 1320, 1935, 375},    {"Label32", 2760, 1560, 3375, 255},   {"Label28", 960, 3240, 3615, 255},
    {"Label24", 8280, 6000, 2295, 975},   {"Label22", 240, 6240, 7575, 1575},   {"Label36", 0, 7680, 10695, 375},
    {"Label23", 0, 8040, 10695, 975},     {"Label8", 960, 8640, 9015, 375},     {"Label35", 7800, 8760, 1575, 255},
    {"Label31", 9480, 8760, 1335, 495},   {"Label41", 120, 9000, 7455, 375},    {"Label26", 120, 9480, 10455, 255},
    {"Label37", 120, 9720, 10455, 1215},  {"Label39", 0, 9720, 1215, 375},      {"Label38", 120, 10920, 10335, 2295},
    {"Label40", 0, 11160, 1215, 375},     {"Label3", 840, 2040, 1935, 375},     {"Label4", 5040, 2040, 1935, 375},
    {"Label9", 840, 3600, 2055, 375},     {"Label10", 5040, 3600, 1935, 375},   {"Label13", 840, 4920, 1935, 375},
    {"Label14", 5040, 4920, 1815, 255},
};

void TestWindow::designPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // Command1, for example, becomes left 496, top 80, width 113 and height 33; no division here
    // drops a remainder.
    for (const DesignPlace& place : DesignPlaces)
        QTest::newRow(place.name) << QString::fromUtf8(place.name)
                                  << QRect(place.left / 15, place.top / 15, place.width / 15, place.height / 15);
    // A control added to only one of the two tables is caught here by the count, even though no
    // row would look for it. The cast gives QCOMPARE two operands of the same type.
    QCOMPARE(std::size(DesignPlaces), std::size_t(WindowControls().size()));
}

void TestWindow::designPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QWidget* widget = m_form->control(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), pixels);
}

// A few colours straight from the design.
void TestWindow::designColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    // Left invalid on purpose: designColours() skips a colour that is not valid, so these rows
    // make no claim about the background.
    const QColor standard;
    QTest::newRow("Label1") << u"Label1"_s << QColor(192, 0, 0) << standard;
    QTest::newRow("Label3") << u"Label3"_s << QColor(0, 0, 128) << standard;
    QTest::newRow("Label31") << u"Label31"_s << QColor(255, 0, 0) << QColor(192, 192, 192);
    QTest::newRow("Label41") << u"Label41"_s << QColor(255, 0, 0) << QColor(255, 255, 255);
    QTest::newRow("Label33") << u"Label33"_s << QColor(0, 0, 64) << standard;
}

void TestWindow::designColours()
{
    QFETCH(QString, name);
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QWidget* widget = m_form->control(name);
    QVERIFY(widget);
    if (text.isValid())
        QCOMPARE(widget->palette().color(widget->foregroundRole()), text);
    if (background.isValid())
        QCOMPARE(widget->palette().color(widget->backgroundRole()), background);
}

// Character counts the design gives, with the blanks of each kind.
void TestWindow::textLengths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("asciiBlanks");
    QTest::addColumn<int>("ideographicSpaces");
    // Blanks pad the texts into place, so they are counted apart from the total: Label1 has 118 -
    // 72 - 1 = 45 characters that are neither kind of blank.
    QTest::newRow("Label1") << u"Label1"_s << 118 << 72 << 1;
    QTest::newRow("Label22") << u"Label22"_s << 187 << 2 << 92;
    QTest::newRow("Label23") << u"Label23"_s << 78 << 1 << 19;
    QTest::newRow("Label8") << u"Label8"_s << 68 << 45 << 0;
    QTest::newRow("Label36") << u"Label36"_s << 5 + 48 << 5 << 0;
    QTest::newRow("Label41") << u"Label41"_s << 4 + 17 << 0 << 4;
    QTest::newRow("Label26") << u"Label26"_s << 35 << 0 << 0;
    QTest::newRow("Command15") << u"Command15"_s << 16 << 0 << 4;
    QTest::newRow("Command7") << u"Command7"_s << 17 << 5 << 0;
    QTest::newRow("Command13") << u"Command13"_s << 8 << 0 << 1;
}

void TestWindow::textLengths()
{
    QFETCH(QString, name);
    QFETCH(int, length);
    QFETCH(int, asciiBlanks);
    QFETCH(int, ideographicSpaces);
    QWidget* widget = m_form->control(name);
    QVERIFY(widget);
    // A row may name a label or a button only, as whatever is not a FixedLabel is read as a
    // button.
    const QString text = qobject_cast<FixedLabel*>(widget) ? qobject_cast<FixedLabel*>(widget)->text()
                                                           : qobject_cast<QPushButton*>(widget)->text();
    QCOMPARE(text.size(), length);
    QCOMPARE(text.count(u' '), asciiBlanks);
    QCOMPARE(text.count(u'\u3000'), ideographicSpaces);
}

void TestWindow::buttonCaptionsWrap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("visibleLines"); // each line without its blanks
    QTest::newRow("Command15") << u"Command15"_s << QStringList{u"消費税10％"_s, u"加算計算する"_s};
    QTest::newRow("Command7") << u"Command7"_s << QStringList{u"経済的利"_s, u"益算定不"_s, u"能な場合"_s};
    QTest::newRow("Command13") << u"Command13"_s << QStringList{u"法律相談"_s, u"鑑定等"_s};
    QTest::newRow("Command3") << u"Command3"_s << QStringList{u"このプログラムを閉じる"_s};
    QTest::newRow("Command14") << u"Command14"_s << QStringList{u"遺言書作成など"_s};
}

void TestWindow::buttonCaptionsWrap()
{
    QFETCH(QString, name);
    QFETCH(QStringList, visibleLines);
    auto* button = m_form->control<WrappingButton>(name);
    QVERIFY(button);
    QStringList lines;
    // Lines are compared without their blanks, and lines of blanks alone are dropped, so this part
    // checks where the words break and not where the blanks went.
    for (QString line : button->captionLines()) {
        line.remove(u' ').remove(u'\u3000');
        if (!line.isEmpty())
            lines.append(line);
    }
    QCOMPARE(lines, visibleLines);

    // Each line's words, as drawn, stand in the middle of the button: the
    // blanks where a line broke are not centred with them.
    const QImage image = button->grab().toImage();
    // The image is in device pixels while the button's size and font metrics are in logical ones;
    // ratio converts between them.
    const qreal ratio = image.devicePixelRatio();
    const qreal lineSpacing = QFontMetricsF(button->font(), button).lineSpacing();
    const int count = int(button->captionLines().size());
    // The lines are expected as one block centred vertically. With a height of 49 and a line
    // spacing of 16, two lines start at (49 - 32) / 2 = 8.5, and at ratio 1 the first is searched
    // in pixel rows 9 to 24.
    const qreal top = (button->height() - count * lineSpacing) / 2;
    for (int i = 0; i < count; ++i) {
        // Starts as an empty extent: the first dark pixel sets both ends, and right stays below
        // left if the line has none.
        int left = image.width(), right = -1;
        // Four logical pixels at either side are left out so that the button's frame is not taken
        // for ink. A pixel counts as ink when its grey value is below 96.
        for (int y = qCeil((top + i * lineSpacing) * ratio); y < (top + (i + 1) * lineSpacing) * ratio; ++y)
            for (int x = qRound(4 * ratio); x < image.width() - 4 * ratio; ++x)
                if (qGray(image.pixel(x, y)) < 96)
                    left = qMin(left, x), right = qMax(right, x);
        QVERIFY2(right >= left, qPrintable(u"line %1 of %2 shows no ink"_s.arg(i + 1).arg(name)));
        // The + 1 takes in the full width of the last pixel: ink from 10 to 19 has its centre at
        // 15, or 7.5 logical pixels at ratio 2.
        const qreal centre = (left + right + 1) / 2.0 / ratio;
        // Two pixels leave room for uneven glyph edges, yet a blank counted in would show: an
        // ideographic space in a 12-pixel font moves the words by 6.
        QVERIFY2(
            qAbs(centre - button->width() / 2.0) <= 2,
            qPrintable(u"line %1 of %2 centred at %3 of %4"_s.arg(i + 1).arg(name).arg(centre).arg(button->width())));
    }
}

void TestWindow::clientAreaAndFrame()
{
    QCOMPARE(m_window->size(), QSize(712, 639)); // logical pixels, whatever the device-pixel ratio
    // The ratio has to come from QT_SCALE_FACTOR alone, or be 1 when that is unset, so the test
    // expects a screen that adds no scaling of its own.
    QCOMPARE(m_window->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble());
    // No minimum size holds the user back from making the window smaller than its contents.
    QCOMPARE(m_window->minimumSize(), QSize(0, 0));
    QVERIFY(!m_window->windowTitle().isEmpty());
    QVERIFY(m_window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(m_window->windowState(), Qt::WindowNoState);
}

void TestWindow::fontsAreJapaneseGothic()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (QWidget* widget : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The resolved family is checked, so a font silently substituted for a missing one is
        // noticed.
        const QString family = QFontInfo(widget->font()).family();
        QVERIFY2(japanese.contains(family), qPrintable(widget->objectName() + u" uses "_s + family));
        QVERIFY2(family.contains(u"Gothic"_s) || family.contains(u"ゴシック"_s), qPrintable(family));
    }
}

void TestWindow::stacking()
{
    // children() runs from the bottom of the stack to the top.
    QStringList bottomToTop;
    // The window's children may include objects that are not widgets; these have no place in the
    // stack.
    for (QObject* child : m_window->children())
        if (child->isWidgetType())
            bottomToTop.append(child->objectName());

    QStringList labelsTopToBottom;
    for (auto it = bottomToTop.crbegin(); it != bottomToTop.crend(); ++it)
        if (qobject_cast<FixedLabel*>(m_form->control(*it)))
            labelsTopToBottom.append(*it);
    QCOMPARE(labelsTopToBottom, LabelStackTopToBottom());
    // The two ends are also named outright, so the check does not rest on LabelStackTopToBottom()
    // alone.
    QCOMPARE(labelsTopToBottom.first(), u"Label41"_s);
    QCOMPARE(labelsTopToBottom.last(), u"Label1"_s);

    // Every button and the input field lie above every label.
    const qsizetype topLabel = bottomToTop.indexOf(u"Label41"_s);
    // Label41 was just shown to be the topmost label, so lying above it means lying above all of
    // them. A name that is not found gives -1 and fails.
    for (const QString& name : TabOrder())
        QVERIFY2(bottomToTop.indexOf(name) > topLabel, qPrintable(name));

    // What a covered place shows: the upper control.
    auto nameAt = [this](QPoint point) {
        // childAt() gives the topmost visible child at the point, or null where there is none.
        QWidget* child = m_window->childAt(point);
        return child ? child->objectName() : u"(none)"_s;
    };
    QCOMPARE(nameAt(QPoint(515, 480)), u"Command3"_s); // over Label22's right end
    QCOMPARE(nameAt(QPoint(20, 515)), u"Label36"_s); // over Label22's bottom
    // Label8 ends at 576 + 25 = 601, Label23 at 536 + 65 = 601, and Label41 starts at 600, so row
    // 600 is the only one that all three share.
    QCOMPARE(nameAt(QPoint(300, 600)), u"Label41"_s); // over Label8 and Label23
    QCOMPARE(nameAt(QPoint(5, 9)), u"Label1"_s);
}

void TestWindow::tabOrderWrapsAndStartsInText1()
{
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1"_s);
    QStringList visited;
    // The name is noted before each Tab, so as many presses as there are controls visit each once,
    // and the last press must wrap round to Text1.
    for (int i = 0; i < TabOrder().size(); ++i) {
        visited.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, TabOrder());
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Text1"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), TabOrder().last());
}

void TestWindow::buttonsAreNeitherDefaultNorCancel()
{
    // Both flags matter: an autoDefault button can become the default merely by taking the focus,
    // and Enter would then press it.
    for (QPushButton* button : m_window->findChildren<QPushButton*>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void TestWindow::enterAndEscapeInText1RunNothing()
{
    // The spies must be connected before the keys are sent. They cover every push button, so a
    // click set off on any of them is counted.
    QList<QSignalSpy*> spies;
    for (QPushButton* button : m_window->findChildren<QPushButton*>())
        spies.append(new QSignalSpy(button, &QPushButton::clicked));
    auto* text1 = m_form->text1();
    // An amount that gives a result: had a key started the calculation, Label5 would no longer
    // show its initial full-width zero.
    text1->setText(u"8000000"_s);
    // Return and the keypad's Enter are separate keys in Qt, and Escape could close a dialog,
    // hence the check below that the window is still visible.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(text1, key);
    for (QSignalSpy* spy : spies)
        QCOMPARE(spy->count(), 0);
    qDeleteAll(spies);
    QCOMPARE(text1->text(), u"8000000"_s);
    QCOMPARE(m_form->control<FixedLabel>(u"Label5"_s)->text(), u"０"_s);
    QVERIFY(m_window->isVisible());
}

void TestWindow::longPasteIsKeptWhole()
{
    auto* text1 = m_form->text1();
    const QString pasted = QString(100000, u'7');
    // The field starts with "0", which would otherwise add one to the length. insert() applies the
    // length limit and the validator as typed text would meet them, and 100000 characters are well
    // beyond QLineEdit's default limit of 32767.
    text1->clear();
    text1->insert(pasted);
    QCOMPARE(text1->text().size(), pasted.size());
}

void TestWindow::onlyTheSeller_blockHoldsLineBreaks()
{
    for (const Control& control : WindowControls()) {
        const bool breaks = control.Text.contains(u'\r') || control.Text.contains(u'\n');
        // Compared for equality, so it works both ways: Label38 must contain a break and no other
        // control may.
        QCOMPARE(breaks, control.Name == u"Label38"_s);
    }
    const QString seller = m_form->control<FixedLabel>(u"Label38"_s)->text();
    // The fourth pair is the one at the very end, so the text is four lines, each closed by a
    // carriage return and line feed.
    QCOMPARE(seller.count(u"\r\n"_s), 4);
    QVERIFY(seller.endsWith(u"\r\n"_s));
    QVERIFY(seller.startsWith(QString(31, u'－')));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
