#pragma once

// The installed versions of the Debian packages that draw a reference
// image, recorded beside it, so that a failure tells their update from a
// regression.

#include <QProcess>
#include <QStringList>

// "package version" lines, one a package.
inline QString PackageVersions(const QStringList& packages)
{
    QProcess dpkg;
    dpkg.start(QStringLiteral("dpkg-query"),
               QStringList{QStringLiteral("-W"), QStringLiteral("-f=${Package} ${Version}\\n")} + packages);
    if (!dpkg.waitForFinished(60000) || dpkg.exitCode() != 0)
        return QStringLiteral("(dpkg-query could not say)");
    return QString::fromLocal8Bit(dpkg.readAllStandardOutput()).trimmed();
}
