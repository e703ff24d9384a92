#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

// The installed face a family stands for: the family itself when a face has
// that name, else the first of its substitutes (QFont::substitutes) that is
// installed, as Qt would pick it (in the lower case Qt keeps substitutes in);
// the family unchanged when none is. A font named by it is found at once,
// where a name no face has costs a search of the system's fonts for each
// font made.
QString InstalledFace(const QString& family);

// The font a text is measured and drawn in: the font in its installed face,
// and without fallback faces when that face has every character of the
// text; looking fallbacks up costs more than drawing the text.
QFont ShapingFont(const QFont& font, QStringView text);
