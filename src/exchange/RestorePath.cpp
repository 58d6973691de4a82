#include "RestorePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace armavelo {

QString RestorePath::outputName(const QString &storedName, const QString &targetFolder, bool fullPath)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (targetFolder.isEmpty()) {
        const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return {};
        return matchExistingCase(name.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QDir::currentPath(), parts);
    }

    QString relative;
    if (fullPath) {
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
        if (drive.match(name).hasMatch())
            relative = name.mid(3);
        else if (name.startsWith(QLatin1String("//")))
            relative = name.mid(2);
        else if (name.startsWith(QLatin1Char('/')))
            relative = name.mid(1);
        else
            relative = name;
    } else {
        relative = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    }
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.endsWith(QLatin1Char('/')))
        return {};
    QStringList parts;
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    if (parts.isEmpty())
        return {};
    return matchExistingCase(targetFolder, parts);
}

QString RestorePath::matchExistingCase(const QString &base, const QStringList &parts)
{
    QString path = base;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    for (const QString &part : parts) {
        const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        QString next = prefix + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    next = prefix + entry;
                    break;
                }
            }
        }
        path = next;
    }
    return path;
}

} // namespace armavelo
