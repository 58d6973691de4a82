#pragma once

#include "SearchWindow.h"

#include <QHash>
#include <QStringList>

class QCheckBox;
class QComboBox;

namespace armavelo {

// "Pesquisa de Clientes e Fornecedores": searches when "Procurar" is pressed or a column title is
// clicked (which orders by that column).
class TfrmPesqPessoas : public SearchWindow
{
    Q_OBJECT
public:
    explicit TfrmPesqPessoas(WindowHost &host, QWidget *parent = nullptr);

    // The kind of party the caller looks for ("Cliente", "Fornecedor" boxes), set before the search
    // runs; travaTipo leaves the operator unable to widen it.
    void marcaTipo(bool cliente, bool fornecedor);
    void travaTipo();
    // Orders by the grid's column `column` and searches again.
    void ordenaPelaColuna(int column);
    QString ordem() const { return m_ordem; }

protected:
    SqlStatement composicao() const override;
    bool filtrosValidos() const override;

private:
    QString cidade(const QVariant &municipio) const;

    QHash<qint64, QString> m_cidades;
    QStringList m_orderColumns;
    QString m_ordem;
};

} // namespace armavelo
