#pragma once

#include "app/SqlStatement.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace armavelo {

class SqlDialect;

// The filters of the client and supplier search window and the statement they compose: texts
// match by prefix, the phone anywhere in any of the three phone columns, code, city, CEP and
// dates exactly. The order is a column of the result, chosen by clicking its title.
struct PersonSearch
{
    std::optional<qint64> codigo;
    bool cliente = false;
    bool fornecedor = false;
    QString nome;
    QString cnpjCpf;
    QString ieRg;
    QString endereco;
    QString bairro;
    std::optional<qint64> municipio;
    QString cep;
    QDate dataNascto;
    QDate dataCadastro;
    QString email;
    QString fone;

    // Sets the order to a column of the result ("Nome", "CNPJ/CPF", "Cidade" ...); false, and no
    // change, for any other name.
    bool ordenaPor(const QString &column);
    QString ordem() const { return m_ordem; }
    static QStringList orderColumns();

    // Texts are ordered as `dialect` orders them for people (accents among their letters).
    SqlStatement statement(const SqlDialect &dialect) const;

private:
    QString m_ordem = QStringLiteral("Nome");
};

} // namespace armavelo
