/*
 * Maps an errno value to a Portuguese sentence for the user. The disk, permission and path errors
 * that a file save usually meets get a fixed wording, and every other number gets the C library's
 * strerror text, converted from the local 8-bit encoding.
 */
#include "SystemError.h"

#include <cerrno>
#include <cstring>

namespace armavelo {

QString SystemError::reason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
        return QStringLiteral("a cota de espaço em disco do usuário acabou");
    case EFBIG:
        return QStringLiteral("o arquivo passou do tamanho que o disco aceita");
    case EACCES:
    // Both errno values get the same sentence, so the user cannot tell from the text which one the
    // system reported.
    case EPERM:
        return QStringLiteral("sem permissão de acesso");
    case EROFS:
        return QStringLiteral("o disco está protegido contra gravação");
    case ENOENT:
        return QStringLiteral("a pasta ou o arquivo não existe");
    case ENOTDIR:
        return QStringLiteral("o caminho passa por um arquivo onde deveria haver uma pasta");
    case EISDIR:
        return QStringLiteral("existe uma pasta com esse nome");
    case EEXIST:
        return QStringLiteral("já existe um arquivo com esse nome");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case EXDEV:
        return QStringLiteral("a pasta temporária e o destino estão em discos diferentes");
    default:
        // Any number not listed, zero and unknown values included, falls back to strerror's text
        // in the system's locale encoding.
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

} // namespace armavelo
