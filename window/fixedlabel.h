#pragma once

#include "window/devicetext.h"

#include <QWidget>

// A static text as the window shows it: opaque over its whole rectangle, an
// optional sunken border, text from the top edge, wrapped by WrapText and
// clipped. Qt's QLabel hangs blanks at a line end, which would move the texts
// whose runs of blanks are meant to push words onto later lines.
class FixedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit FixedLabel(QWidget* parent = nullptr);

    // The text drawn. A value may be drawn shortened to fit its field; a
    // full text given with it goes to the tooltip and to screen readers.
    QString text() const { return m_text; }
    QString fullText() const { return m_fullText; }
    void setText(const QString& text, const QString& fullText = {});

    // Whether the text fits on one line as drawn, on the screen at the
    // window's pixel ratio and on a printed page.
    bool fitsOnOneLine(const QString& text) const;

    void setSunkenBorder(bool sunken);
    bool hasSunkenBorder() const { return m_sunken; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    // Screen readers hear the text itself, unless the label is a value
    // field under a heading: then they hear the heading, the full value and
    // the text of its unit label («標準着手金額 49万円»), or that nothing is
    // calculated. The unit label, heard with the value, is not heard again.
    void setValueHeading(FixedLabel* heading, FixedLabel* unit);
    FixedLabel* labelledBy() const { return m_heading; }
    FixedLabel* labelFor() const { return m_labelFor; }
    bool isHeardWithValue() const { return m_unitOf != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect textRect() const;
    void updateAccessibleText();

    QString m_text;
    QString m_fullText;
    FixedLabel* m_heading = nullptr;
    FixedLabel* m_labelFor = nullptr;
    FixedLabel* m_unit = nullptr;
    FixedLabel* m_unitOf = nullptr;
    bool m_sunken = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    ShapedText m_shaped;
};

// What a value field without a value is called.
extern const QString NotCalculatedText;
