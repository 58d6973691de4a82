#pragma once

#include "TestSupport.h"

#include "SessionHost.h"
#include "app/Session.h"
#include "app/ui/SharedLists.h"

#include <QDate>
#include <QVariant>

#include <memory>

namespace armavelo::test {

// A session with the shared lists on a fresh copy of the test database, with helpers that store rows the way the
// other windows would.
class RegisterFixture
{
public:
    RegisterFixture();
    ~RegisterFixture();

    bool isValid() const { return m_valid; }
    Session &dados() { return *m_dados; }
    SharedLists &listas() { return *m_listas; }
    // The host of a window tested without the main window.
    SessionHost &host() { return *m_host; }
    Database &db() { return m_dados->Conexao; }

    qint64 addGrupo(const QString &nome);
    void addSetor(int id, const QString &nome);
    void addEmpresa(int id, const QString &razaoSocial);
    void addPessoa(qint64 id, const QString &nome, const QVariantMap &more = {});
    qint64 addProduto(const QString &referencia, const QString &descricao, const QVariantMap &more = {});
    // One movement header of `tipo` with one line of the product.
    void addMovimento(int id, int empresa, const QString &tipo, qint64 produto, double quantidade,
                      const QVariant &pessoa = QVariant());
    int count(const QString &table, const QString &where = QString());
    QVariant value(const QString &sql, const QVariantMap &params = {});

private:
    std::unique_ptr<TempDatabase> m_temp;
    std::unique_ptr<Session> m_dados;
    std::unique_ptr<SharedLists> m_listas;
    std::unique_ptr<SessionHost> m_host;
    bool m_valid = false;
};

// A fixture made afresh for every test function: start() in init(), stop() in cleanup().
template <typename Fixture> class PerTest
{
public:
    bool start()
    {
        scriptDialogs();
        m_fixture = std::make_unique<Fixture>();
        return m_fixture->isValid();
    }
    void stop() { m_fixture.reset(); }
    Fixture &get() const { return *m_fixture; }

private:
    std::unique_ptr<Fixture> m_fixture;
};

} // namespace armavelo::test
