#pragma once

#include <QString>

namespace armavelo {

// What a user name and a password may be, wherever one is given: the new database's first user,
// the users window, the password change and the command-line tool. Lengths count characters as
// the engine does (an emoji is one character, not two UTF-16 units). A name may not begin or end
// with blanks, nor hold control characters; a password may not be empty or blank only, nor hold
// control characters (it may begin or end with spaces: it is typed exactly as chosen).
class CredentialRule
{
public:
    static constexpr int maxPasswordLength = 64;

    // The width of Usuarios.Usuario in the stored layout.
    static int maxNameLength();
    // How many UTF-16 units an edit must accept so that no valid name or password is cut while
    // typing (the rule then refuses what is too long, with its message).
    static int nameFieldLength() { return 2 * maxNameLength(); }
    static int passwordFieldLength() { return 2 * maxPasswordLength; }

    // Characters as the engine counts them (code points).
    static int length(const QString &text);

    // Empty when acceptable, else the Portuguese reason.
    static QString checkName(const QString &name);
    static QString checkPassword(const QString &password);
};

} // namespace armavelo
