/*
 * Copies a previous edition's Senha, TbProdutos and TbControle tables from a TableSource into a
 * database that holds no products and no movements. All three tables are read into memory first,
 * then one Transaction covers every write. The writes are users, products, each history row as a
 * one-line movement (creating people by name as needed), opening movements so each product keeps
 * its old Quant_Estoque, a stock reprocessing and one audit row. The commit comes only after all
 * of these; errors and a cancelled reprocessing leave by throwing before it. Progress is reported
 * per row for each stage.
 */
#include "PreviousEditionImport.h"

#include "app/AuditTrail.h"
#include "app/Database.h"
#include "app/DateRange.h"
#include "app/Rotinas.h"
#include "app/Transaction.h"
#include "movements/MovementRules.h"
#include "movements/MovementService.h"
#include "movements/StockReprocessing.h"
#include "security/MainMenuDefinition.h"
#include "security/PasswordStore.h"
#include "security/UserRights.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <optional>

namespace armavelo {

namespace {

// Given to every person created from the history.
constexpr int defaultMunicipality = 5583;

QString text(const QVariant &value)
{
    // Null or invalid values become an empty string and everything else is trimmed, so names and
    // references compare without surrounding spaces.
    return value.isNull() || !value.isValid() ? QString() : value.toString().trimmed();
}

// A quantity column of the history: missing or 0 moves nothing.
std::optional<double> quantity(const QVariant &value)
{
    // Zero is treated as absent, so a row with Entrada 0 and Saida 5 is an exit of 5, not a row
    // with both filled.
    if (value.isNull() || !value.isValid() || value.toDouble() == 0)
        return std::nullopt;
    return value.toDouble();
}

// The rows of `table` as maps by column name, in the file's order.
QList<QVariantMap> readTable(const TableSource &source, const QString &table, const QStringList &columns)
{
    // A missing table or column throws, naming it, before any row is read. Column positions are
    // resolved once and reused for every row.
    const std::optional<SourceTable> def = source.table(table);
    if (!def)
        throw DatabaseError(QStringLiteral("O arquivo da versão anterior não tem a tabela %1.").arg(table));
    QList<int> positions;
    for (const QString &column : columns) {
        const int position = def->columnIndex(column);
        if (position < 0)
            throw DatabaseError(
                QStringLiteral("A tabela %1 da versão anterior não tem a coluna %2.").arg(table, column));
        positions << position;
    }
    QList<QVariantMap> rows;
    source.readRows(def->name, [&](const QVariantList &values) {
        QVariantMap row;
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), values.value(positions.at(i)));
        rows << row;
        return true;
    });
    return rows;
}

} // namespace

QStringList PreviousEditionImport::defaultMenus()
{
    // The previous edition's menu names. Only those the current main menu still defines are
    // granted, in this order.
    static const QStringList previous{QStringLiteral("Backup1"),
                                      QStringLiteral("Cadastros1"),
                                      QStringLiteral("Cidades1"),
                                      QStringLiteral("ClienteseFornecedores1"),
                                      QStringLiteral("Empresa1"),
                                      QStringLiteral("Entrada1"),
                                      QStringLiteral("Importao1"),
                                      QStringLiteral("Movimentao1"),
                                      QStringLiteral("MovimentaoporProduto1"),
                                      QStringLiteral("Produtos2"),
                                      QStringLiteral("ProdutosVendidosnoperodo1"),
                                      QStringLiteral("RelaodeProdutos1"),
                                      QStringLiteral("Relatrios1"),
                                      QStringLiteral("ReparareCompacta1"),
                                      QStringLiteral("Usurios1"),
                                      QStringLiteral("Utilitrios1")};
    QStringList menus;
    for (const QString &name : previous) {
        const auto &entries = MainMenuDefinition::entries();
        if (std::any_of(entries.begin(), entries.end(), [&](const MenuEntry &e) { return e.name == name; }))
            menus << name;
    }
    return menus;
}

PreviousEditionImport::PreviousEditionImport(Database &db) : m_db(db) {}

PreviousEditionImport::Result PreviousEditionImport::run(const TableSource &old)
{
    Result result;
    const QList<QVariantMap> users =
        readTable(old, QStringLiteral("Senha"), {QStringLiteral("Nome"), QStringLiteral("Senha")});
    const QList<QVariantMap> products = readTable(old, QStringLiteral("TbProdutos"),
                                                  {QStringLiteral("Cod_Prod"), QStringLiteral("Desc_Prod"),
                                                   QStringLiteral("Quant_Estoque"), QStringLiteral("Quant_Minima")});
    QList<QVariantMap> history =
        readTable(old, QStringLiteral("TbControle"),
                  {QStringLiteral("Data"), QStringLiteral("Cliente_Fornecedor"), QStringLiteral("Cod_Prod"),
                   QStringLiteral("Entrada"), QStringLiteral("Saida"), QStringLiteral("Usuario")});
    // Stable, so rows with equal dates keep the file's order; movements are then registered
    // chronologically.
    std::stable_sort(history.begin(), history.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value(QStringLiteral("Data")).toDateTime() < b.value(QStringLiteral("Data")).toDateTime();
    });

    Transaction transaction(m_db);
    // Checked inside the transaction: any existing product or movement refuses the whole import
    // before anything is written.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Produtos")).toLongLong() > 0 ||
        m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Movimentacoes")).toLongLong() > 0)
        throw DatabaseError(refusal());

    // Users: the old table keeps the password itself; it is stored hashed at once, as the login
    // checks it, so no readable password is ever kept. A name already registered keeps its user.
    const QStringList menus = defaultMenus();
    UserRights rights(m_db);
    const QString usersStage = QStringLiteral("Usuários");
    for (int i = 0; i < users.size(); ++i) {
        const QString nome = text(users.at(i).value(QStringLiteral("Nome")));
        // Rows with an empty name, or a name already in Usuarios, are skipped and not counted, yet
        // they still advance progress.
        if (!nome.isEmpty() &&
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE Usuario = :Usuario"), {{"Usuario", nome}})
                    .toLongLong() == 0) {
            const int id = Rotinas::ProximoCodigo(m_db, QStringLiteral("Usuarios"), QStringLiteral("Usuario_ID"));
            m_db.exec(
                QStringLiteral("INSERT INTO Usuarios (Usuario_ID, Usuario, Senha) VALUES (:ID, :Usuario, :Senha)"),
                {{"ID", id},
                 {"Usuario", nome},
                 {"Senha", PasswordStore::hash(users.at(i).value(QStringLiteral("Senha")).toString())}});
            // The new user gets access to the menus from defaultMenus.
            rights.criaAcessos(id, menus);
            ++result.usuarios;
        }
        reportProgress(m_progress, usersStage, i + 1, users.size());
    }

    const QString productsStage = QStringLiteral("Produtos");
    QHash<QString, int> productIds;
    QHash<QString, double> oldStock;
    for (int i = 0; i < products.size(); ++i) {
        const QVariantMap &p = products.at(i);
        const QString referencia = text(p.value(QStringLiteral("Cod_Prod")));
        // Every product row gets a fresh key, even one whose Cod_Prod repeats an earlier row.
        const int id = Rotinas::ProximoCodigo(m_db, QStringLiteral("Produtos"), QStringLiteral("Produto_ID"));
        m_db.exec(
            QStringLiteral("INSERT INTO Produtos (Produto_ID, Referencia, Descricao, Quantidade, QuantidadeMinima, "
                           "QtdPacote, Preco) VALUES (:ID, :Ref, :Desc, :Quant, :Minima, 1, 0)"),
            {{"ID", id},
             {"Ref", referencia},
             {"Desc", text(p.value(QStringLiteral("Desc_Prod")))},
             {"Quant", p.value(QStringLiteral("Quant_Estoque")).toDouble()},
             {"Minima", p.value(QStringLiteral("Quant_Minima")).toDouble()}});
        // Only the first row with a given reference is kept for lookups. The history's lines and
        // the opening target go to its key and stock, while later duplicates stay as products this
        // import gives no movements.
        if (!productIds.contains(referencia)) {
            productIds.insert(referencia, id);
            oldStock.insert(referencia, p.value(QStringLiteral("Quant_Estoque")).toDouble());
        }
        ++result.produtos;
        reportProgress(m_progress, productsStage, i + 1, products.size());
    }

    const QString historyStage = QStringLiteral("Movimentação");
    const QVariant empresa = m_db.scalar(QStringLiteral("SELECT MIN(Empresa_ID) FROM Empresa"));
    // A company is required here only when there is history to register. An opening movement may
    // still need one later, and OpeningBalances checks that itself.
    if (!history.isEmpty() && empresa.isNull())
        throw DatabaseError(QStringLiteral("Cadastre a empresa antes de importar a movimentação da versão anterior."));
    MovementService movements(m_db);
    QHash<QString, int> persons;
    for (int i = 0; i < history.size(); ++i) {
        const QVariantMap &row = history.at(i);
        const QDate data = row.value(QStringLiteral("Data")).toDateTime().date();
        const QString nome = text(row.value(QStringLiteral("Cliente_Fornecedor")));
        const QString referencia = text(row.value(QStringLiteral("Cod_Prod")));
        const std::optional<double> entrada = quantity(row.value(QStringLiteral("Entrada")));
        const std::optional<double> saida = quantity(row.value(QStringLiteral("Saida")));
        // The row number is i + 1 after the date sort, so it gives the position in date order
        // rather than in the file.
        auto reject = [&](const QString &motivo) {
            result.rejeitados << Rejected{i + 1, data, referencia, nome, motivo};
        };
        // The checks run in this order, and the first that fails gives the single reason recorded.
        if (entrada && saida) {
            reject(QStringLiteral("entrada e saída preenchidas"));
        } else if (!entrada && !saida) {
            reject(QStringLiteral("sem quantidade"));
        } else if (!productIds.contains(referencia)) {
            reject(QStringLiteral("produto não cadastrado"));
        } else if (data.isValid() && !DateRange::contains(data)) {
            reject(QStringLiteral("data fora da faixa aceita"));
        } else {
            QVariant pessoa;
            if (!nome.isEmpty()) {
                // Names are cached for the run. The lowest Pessoa_ID with exactly that name is
                // reused; otherwise a person marked as both client and supplier is created,
                // registered at the date of the first row, in date order, that names it.
                auto found = persons.constFind(nome);
                if (found == persons.constEnd()) {
                    QVariant id = m_db.scalar(QStringLiteral("SELECT MIN(Pessoa_ID) FROM Pessoas WHERE Nome = :Nome"),
                                              {{"Nome", nome}});
                    if (id.isNull()) {
                        id = Rotinas::ProximoCodigo(m_db, QStringLiteral("Pessoas"), QStringLiteral("Pessoa_ID"));
                        m_db.exec(
                            QStringLiteral("INSERT INTO Pessoas (Pessoa_ID, Nome, Cliente, Fornecedor, Municipio_ID, "
                                           "DataCadastro) VALUES (:ID, :Nome, :Sim, :Sim, :Municipio, :Data)"),
                            {{"ID", id},
                             {"Nome", nome},
                             {"Sim", true},
                             {"Municipio", defaultMunicipality},
                             {"Data", data.isValid() ? QVariant(data) : QVariant()}});
                        ++result.pessoas;
                    }
                    found = persons.insert(nome, id.toInt());
                }
                pessoa = *found;
            }
            MovementHeader header;
            header.empresaId = empresa;
            header.data = data;
            header.hora = QTime(0, 0);
            header.tipo = entrada ? QStringLiteral("E") : QStringLiteral("S");
            header.pessoaId = pessoa;
            header.usuario =
                MovementRules::MontaUsuario(text(row.value(QStringLiteral("Usuario"))), QDateTime(data, QTime(0, 0)));
            MovementLine line;
            line.produtoId = productIds.value(referencia);
            // Exactly one of the two quantities is set here, since both-or-neither rows were
            // rejected above.
            line.quantidade = entrada ? *entrada : *saida;
            line.setorId = 0;
            movements.registra(header, {line});
            ++result.movimentos;
        }
        reportProgress(m_progress, historyStage, i + 1, history.size());
    }

    QList<OpeningBalances::Target> targets;
    for (auto it = productIds.constBegin(); it != productIds.constEnd(); ++it)
        targets << OpeningBalances::Target{it.value(), oldStock.value(it.key()), QVariant()};
    // Today's date is used for exits and for entries of products with no history.
    result.aberturas = OpeningBalances::write(m_db, targets, QDate::currentDate());
    // Sorted by reference for the report; write itself worked in key order.
    std::sort(result.aberturas.begin(), result.aberturas.end(),
              [](const OpeningBalances::Opening &a, const OpeningBalances::Opening &b) {
                  return a.referencia < b.referencia;
              });
    StockReprocessing reprocessing(m_db);
    // A cancelled reprocessing throws before the commit, so the commit is never reached.
    if (reprocessing.run() == StockReprocessing::State::Cancelled)
        throw ImportCancelled();
    // The history comes in as it was; the trail gets one row saying what came in.
    AuditEntry imported;
    imported.operacao = AuditOperation::Importacao;
    imported.objeto = QStringLiteral("Versão anterior");
    // The audit row counts users, products and movements; people created and rejected rows are not
    // in it.
    imported.depois = QStringLiteral("%1 usuário(s), %2 produto(s), %3 movimento(s)")
                          .arg(result.usuarios)
                          .arg(result.produtos)
                          .arg(result.movimentos);
    AuditTrail(m_db).registra(imported);
    // Reached only when every stage above has finished without throwing.
    transaction.commit();
    return result;
}

} // namespace armavelo
