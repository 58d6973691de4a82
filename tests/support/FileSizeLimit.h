#pragma once

#include <QtGlobal>

#include <sys/resource.h>

namespace armavelo::test {

// While it lives, no file of this process can grow beyond `bytes`: writes past it fail (EFBIG)
// the way they fail on a full disk, instead of ending the process. Needs no privileges, so it
// stands in for a small file system in tests run by any user, root included.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace armavelo::test
