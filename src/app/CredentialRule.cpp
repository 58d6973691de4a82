/*
 * Validates user names and passwords and counts text length in code points, so a surrogate pair
 * counts as one character. Each check runs its tests in a fixed order and returns the first
 * failing reason, or an empty string when the text passes. The name limit is read once from the
 * schema's Usuarios.Usuario column; the password limit is a constant.
 */
#include "CredentialRule.h"

#include "SchemaDefinition.h"

namespace armavelo {

namespace {

// Control characters, line and paragraph separators, and halves of a character whose other half
// is missing (they cannot be stored as text).
bool hasForbidden(const QString &text)
{
    // A well-formed high-low surrogate pair is stepped over as one character. Any other surrogate
    // is refused, such as a high surrogate at the end of the text or a low one that comes first.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool blankOnly(const QString &text)
{
    // An empty string also counts as blank, so checkName reports an empty name with its "informe"
    // message.
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

int CredentialRule::maxNameLength()
{
    // The lambda runs once per process. When the Usuarios table or its Usuario column is not in
    // the schema, the limit falls back to 10.
    static const int width = [] {
        if (const TableDef *table = SchemaDefinition::table(QStringLiteral("Usuarios"))) {
            for (const ColumnDef &column : table->columns) {
                if (column.name == QLatin1String("Usuario"))
                    return column.width;
            }
        }
        return 10;
    }();
    return width;
}

int CredentialRule::length(const QString &text)
{
    int count = 0;
    // Example: "a😀" has size 3 (the emoji is two UTF-16 units) and gives a count of 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

QString CredentialRule::checkName(const QString &name)
{
    if (blankOnly(name))
        return QStringLiteral("Informe o nome do usuário.");
    // front() and back() are safe here because blankOnly has already refused an empty name.
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("O nome do usuário não pode começar nem terminar com espaços.");
    if (hasForbidden(name))
        return QStringLiteral("O nome do usuário não pode conter caracteres de controle.");
    if (length(name) > maxNameLength())
        return QStringLiteral("O nome do usuário pode ter no máximo %1 caracteres.").arg(maxNameLength());
    return QString();
}

QString CredentialRule::checkPassword(const QString &password)
{
    // Emptiness is tested before blankOnly, which is also true for an empty string and would
    // otherwise give the "only spaces" message.
    if (password.isEmpty())
        return QStringLiteral("A senha não pode ser vazia.");
    if (blankOnly(password))
        return QStringLiteral("A senha não pode ser formada só de espaços.");
    if (hasForbidden(password))
        return QStringLiteral("A senha não pode conter caracteres de controle.");
    if (length(password) > maxPasswordLength)
        return QStringLiteral("A senha pode ter no máximo %1 caracteres.").arg(maxPasswordLength);
    return QString();
}

} // namespace armavelo
