/*
 * Resolves a family to an installed face through a cache, then tests a text's characters against
 * that face to decide whether fallback faces stay allowed.
 */
#include "window/installedface.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

namespace {
// Line breaks and control characters are never drawn.
bool IsDrawn(char32_t c) { return c >= 0x20 && c != 0x7f; }
} // namespace

QString InstalledFace(const QString& family)
{
    // The key includes the substitutes, so adding some later causes a fresh lookup; a result
    // already stored, even "none installed", is never looked up again.
    static QHash<QStringList, QString> known;
    const QStringList candidates = QStringList{family} + QFont::substitutes(family);
    const auto found = known.constFind(candidates);
    if (found != known.cend())
        return *found;
    QString face = family;
    for (const QString& candidate : candidates) {
        // A lookup by name; families() would list every installed family.
        if (!QFontDatabase::styles(candidate).isEmpty()) {
            face = candidate;
            break;
        }
    }
    known.insert(candidates, face);
    return face;
}

QFont ShapingFont(const QFont& font, QStringView text)
{
    QFont shaping = font;
    shaping.setFamilies({InstalledFace(font.families().value(0, font.family()))});
    QFont alone = shaping;
    alone.setStyleStrategy(QFont::StyleStrategy(shaping.styleStrategy() | QFont::NoFontMerging));
    const QFontMetricsF face(alone);
    // One missing drawable character brings fallbacks back for the whole text; an empty text gets
    // the face alone.
    for (const char32_t c : text.toUcs4())
        if (IsDrawn(c) && !face.inFontUcs4(c))
            return shaping;
    return alone;
}
