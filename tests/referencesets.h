#pragma once

// Reference images in sets, one directory a set, since library updates move
// pixels with no change of ours. A versions file names each set ("[name]")
// and the package versions that drew it; a test compares with the set of
// the running versions and `make reference` writes that set alone.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

struct ReferenceSet {
    QString Name;
    QString Versions;
};

inline QList<ReferenceSet> RecordedSets(const QString& versionsFile)
{
    QFile file(versionsFile);
    QList<ReferenceSet> sets;
    if (!file.open(QIODevice::ReadOnly))
        return sets;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']'))
            sets.append({line.mid(1, line.size() - 2), {}});
        else if (!line.isEmpty() && !line.startsWith(u'#') && !sets.isEmpty())
            sets.last().Versions += (sets.last().Versions.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    return sets;
}

// heading: the file's opening comment, a "# " line each.
inline bool WriteSets(const QString& versionsFile, const QString& heading, const QList<ReferenceSet>& sets)
{
    QFile file(versionsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(heading.toUtf8());
    for (const ReferenceSet& set : sets)
        file.write((u'[' + set.Name + QStringLiteral("]\n") + set.Versions + u'\n').toUtf8());
    return file.flush();
}

inline const ReferenceSet* MatchingSet(const QList<ReferenceSet>& sets, const QString& running)
{
    const auto found
        = std::find_if(sets.begin(), sets.end(), [&](const ReferenceSet& set) { return set.Versions == running; });
    return found == sets.end() ? nullptr : &*found;
}

// The set of the running versions, added under the release's code name
// (bookworm, trixie; made unique if a set of other versions has it) when
// there is none yet.
inline QString SetToWrite(QList<ReferenceSet>& sets, const QString& running)
{
    if (const ReferenceSet* set = MatchingSet(sets, running))
        return set->Name;
    QString base = QStringLiteral("set");
    QFile release(QStringLiteral("/etc/os-release"));
    if (release.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(release.readAll()).split(u'\n'))
            if (line.startsWith(QStringLiteral("VERSION_CODENAME=")) && line.size() > 17)
                base = line.mid(17).remove(u'"');
    auto taken = [&](const QString& name) {
        return std::any_of(sets.begin(), sets.end(), [&](const ReferenceSet& set) { return set.Name == name; });
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + u'-' + QString::number(n);
    sets.append({name, running});
    return name;
}

inline QString NoMatchingSet(const QString& versionsFile, const QString& running, const QList<ReferenceSet>& sets)
{
    QStringList recorded;
    for (const ReferenceSet& set : sets)
        recorded << set.Name + QStringLiteral(":\n    ")
                        + QString(set.Versions).replace(u'\n', QStringLiteral("\n    "));
    return QStringLiteral("no reference set in %1 was drawn with the versions this run draws with\n  %2\nthe sets "
                          "there are\n  %3\nwrite one for these versions with `make reference` and look at it "
                          "before committing it")
        .arg(versionsFile, QString(running).replace(u'\n', QStringLiteral("\n  ")),
             recorded.isEmpty() ? QStringLiteral("(none)") : recorded.join(QStringLiteral("\n  ")));
}
