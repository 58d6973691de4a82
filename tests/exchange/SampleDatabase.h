#pragma once

#include <QString>

#include <sqlite3.h>

namespace armavelo::test {

// A small SQLite database shaped like the program's (products and the version row), for backup
// tests.
class SampleDatabase
{
public:
    explicit SampleDatabase(const QString &path);
    ~SampleDatabase();
    SampleDatabase(const SampleDatabase &) = delete;
    SampleDatabase &operator=(const SampleDatabase &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Adds `count` products numbered after the existing ones.
    bool addProducts(int count);
    bool exec(const char *sql);
    // Rows in Produtos, or -1 on error.
    int productCount();

    // Opens `path`, counts its products and closes it.
    static int productCountOf(const QString &path);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace armavelo::test
