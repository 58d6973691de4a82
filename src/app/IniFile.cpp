/*
 * Reads and writes a settings file line by line, looking keys up case-insensitively under
 * "[Section]" headers. Every lookup rereads the whole file through readLines. setValue rewrites
 * the whole file through writeLines, changing only the matching line or adding one, so comments
 * and layout elsewhere survive. Writing goes through QSaveFile, so the previous file stays in
 * place until the new content is committed.
 */
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace armavelo {

namespace {

// Whitespace around and inside the brackets is ignored: "  [ Geral ] " names the section "Geral".
bool isSection(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Lines starting with ';' or '#' are comments. The key is the text before the first '=', so a
// value may itself contain '='.
bool splitKey(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // A line with no '=' or with nothing before it (an empty key) is not a key line.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

QList<QString> IniFile::readLines() const
{
    QList<QString> lines;
    QFile file(m_path);
    // A missing or unreadable file gives no lines, which is how missing files, sections and keys
    // all read as empty.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// The whole list is written as one file, one line each, with '\n' endings and UTF-8 whatever the
// locale.
bool IniFile::writeLines(const QList<QString> &lines) const
{
    // A user's first settings file of an installed program goes into a folder not made yet.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Owner-only read and write is the default, since m_private starts true.
    if (m_private)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    for (const auto &line : lines)
        out << line << '\n';
    out.flush();
    // The target file is replaced only if every write succeeded; the result reports that outcome.
    return file.commit();
}

// The first matching key wins. Lines before any header belong to the section named "" because
// current starts empty.
QString IniFile::value(const QString &section, const QString &key, bool *found) const
{
    if (found)
        *found = false;
    QString current;
    for (const auto &line : readLines()) {
        QString name, k, v;
        if (isSection(line, &name)) {
            current = name;
        } else if (current.compare(section, Qt::CaseInsensitive) == 0 && splitKey(line, &k, &v) &&
                   k.compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return v;
        }
    }
    return QString();
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QList<QString> lines = readLines();
    QString current;
    // If the section header appears more than once, the last occurrence receives new keys.
    qsizetype sectionEnd = -1; // index after the last line of the wanted section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString name, k, v;
        if (isSection(lines[i], &name)) {
            current = name;
            if (current.compare(section, Qt::CaseInsensitive) == 0)
                sectionEnd = i + 1;
            continue;
        }
        if (current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // Blank lines do not move sectionEnd, so a new key lands after the section's last
        // non-blank line and before the blank separator.
        if (!lines[i].trimmed().isEmpty())
            sectionEnd = i + 1;
        if (splitKey(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps its stored spelling and the value is replaced; spaces around '=' are
            // dropped: "Pasta = C:\x" becomes "Pasta=novo".
            lines[i] = k + QLatin1Char('=') + value;
            return writeLines(lines);
        }
    }
    const QString entry = key + QLatin1Char('=') + value;
    // For a missing section, a new header and key are appended, after a blank line unless the file
    // already ends blank or is empty.
    if (sectionEnd < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        lines.insert(sectionEnd, entry);
    }
    return writeLines(lines);
}

} // namespace armavelo
