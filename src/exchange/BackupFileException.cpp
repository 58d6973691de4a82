/*
 * Keeps the code and text, also passing the text as what().
 */
#include "BackupFileException.h"

namespace armavelo {

BackupFileException::BackupFileException(int code, const QString &text)
    : std::runtime_error(text.toStdString()), m_code(code), m_text(text)
{
}

} // namespace armavelo
