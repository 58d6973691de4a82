/*
 * Builds in-memory table sources shaped like old databases. build adds tables and columns
 * according to the numeric schema version, comparing it with 4210, 4420, 4490 and 5000. Rows are
 * value lists in column order, so addProduct and addMovement look up the table they fill and
 * append the optional column only where build created it. build must therefore run before either
 * helper. previousEdition is a separate fixed layout with its own data.
 */
#include "OldLayout.h"

#include "app/UpgradeLadder.h"
#include "security/PasswordStore.h"

namespace armavelo::test {

namespace {

// Width defaults to 0 for columns that have none; autoNumber marks counter columns.
SourceColumn col(const char *name, SourceType type, int width = 0, bool autoNumber = false)
{
    return SourceColumn{QString::fromLatin1(name), type, width, autoNumber};
}

SourceTable table(const char *name, QList<SourceColumn> columns, QStringList key = {})
{
    SourceTable t;
    t.name = QString::fromLatin1(name);
    t.columns = std::move(columns);
    t.primaryKey = std::move(key);
    // Every table gets this key name, even one built with an empty key list.
    t.primaryKeyName = QStringLiteral("PrimaryKey");
    return t;
}

QDateTime day(const QDate &date)
{
    // Midnight UTC keeps the date from shifting with the local time zone.
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// Every column gets width 50, numeric and date ones included.
SourceColumn textCol(const char *name, SourceType type)
{
    return SourceColumn{QString::fromLatin1(name), type, 50, false};
}

} // namespace

MemoryTableSource OldLayout::build(const QString &versao)
{
    using T = SourceType;
    // The numeric form drives every threshold below; the comment on Empresa_ID ties 5000 to
    // 5.0.0.0.
    const int version = UpgradeLadder::versionNumber(versao);
    MemoryTableSource s;
    s.addTable(table("Versao", {col("Versao", T::Text, 10), col("DataSite", T::DateTime)}));
    // The version text is stored exactly as passed.
    s.addRow(QStringLiteral("Versao"), {versao, day(QDate(2010, 1, 1))});
    s.addTable(table("Configuracoes", {col("CasasDecimais", T::Byte), col("QtdCopiasProtocoloSaida", T::Byte)}));
    s.addRow(QStringLiteral("Configuracoes"), {3, 2});
    s.addTable(table("Usuarios",
                     {col("Usuario_ID", T::Long, 0, true), col("Usuario", T::Text, 10), col("Senha", T::Text, 8)},
                     {QStringLiteral("Usuario_ID")}));
    // The password goes through PasswordStore::CodificaSenha, so the table holds its encoded form,
    // not the plain text.
    s.addRow(QStringLiteral("Usuarios"),
             {1, QStringLiteral("admin"), PasswordStore::CodificaSenha(QStringLiteral("segredo"))});
    s.addTable(table("Acessos", {col("Usuario_ID", T::Long), col("Menu", T::Text, 50), col("Visivel", T::Boolean),
                                 col("Ativo", T::Boolean)}));
    s.addRow(QStringLiteral("Acessos"), {1, QStringLiteral("Produtos2"), true, false});
    s.addTable(table("UFs", {col("UF_ID", T::Long, 0, true), col("Sigla", T::Text, 2)}, {QStringLiteral("UF_ID")}));
    // State 99 and city 9999, which refers to it, are the reference rows the header describes as
    // unknown to the program.
    s.addRow(QStringLiteral("UFs"), {99, QStringLiteral("XX")});
    s.addTable(table("Municipios",
                     {col("Municipio_ID", T::Long, 0, true), col("Nome", T::Text, 50), col("UF_ID", T::Long)},
                     {QStringLiteral("Municipio_ID")}));
    s.addRow(QStringLiteral("Municipios"), {9999, QStringLiteral("Vila Antiga"), 99});
    // Before 5.0.0.0 the company number was a Long.
    QList<SourceColumn> empresa{col("Empresa_ID", version < 5000 ? T::Long : T::Byte), col("RazaoSocial", T::Text, 40)};
    for (const char *text :
         {"Fantasia", "Endereco", "Complemento", "Bairro", "Municipio", "CEP", "CNPJ", "InscEst", "InscMun", "email"})
        empresa << col(text, T::Text, 40);
    empresa << col("Nro", T::Long) << col("UF_ID", T::Long) << col("Logotipo", T::Binary);
    for (const char *flag : {"ImpLogotipo", "ImpFantasia", "ImpEndereco", "ImpEmail", "Padrao"})
        empresa << col(flag, T::Boolean);
    s.addTable(table("Empresa", empresa, {QStringLiteral("Empresa_ID")}));
    // Each row holds the id and name, then nulls up to one slot short of the width, then Padrao:
    // 20 columns give 2 values, 17 nulls and the flag, true only for company 1.
    for (int id : {1, 2}) {
        QVariantList row{id, id == 1 ? QStringLiteral("Loja Matriz") : QStringLiteral("Loja Filial")};
        while (row.size() < empresa.size() - 1)
            row << QVariant();
        row << (id == 1);
        s.addRow(QStringLiteral("Empresa"), row);
    }
    s.addTable(
        table("Grupos", {col("Grupo_ID", T::Long, 0, true), col("Nome", T::Text, 50)}, {QStringLiteral("Grupo_ID")}));
    s.addRow(QStringLiteral("Grupos"), {1, QStringLiteral("Ferragens")});
    QList<SourceColumn> produtos{col("Produto_ID", T::Long, 0, true),
                                 col("Referencia", T::Text, 40),
                                 col("Descricao", T::Text, 100),
                                 col("Quantidade", T::Double),
                                 col("Preco", T::Double),
                                 col("PrecoVenda", T::Currency),
                                 col("Grupo_ID", T::Long)};
    // Localizacao exists only from 4210; addProduct checks for it.
    if (version >= 4210)
        produtos << col("Localizacao", T::Text, 50);
    s.addTable(table("Produtos", produtos, {QStringLiteral("Produto_ID")}));
    // Products are added after their table, since addProduct reads its columns.
    addProduct(s, 1, QStringLiteral("P1"));
    addProduct(s, 2, QStringLiteral("P2"));
    s.addTable(table("Pessoas",
                     {col("Pessoa_ID", T::Long), col("Nome", T::Text, 50), col("Cliente", T::Boolean),
                      col("Fornecedor", T::Boolean), col("Municipio_ID", T::Long), col("DataCadastro", T::DateTime)},
                     {QStringLiteral("Pessoa_ID")}));
    // Person 0 has a null name and city 5583, which Municipios does not hold; person 1 lives in
    // city 9999.
    s.addRow(QStringLiteral("Pessoas"), {0, QString(), false, false, 5583, QVariant()});
    s.addRow(QStringLiteral("Pessoas"),
             {1, QStringLiteral("José Conceição"), true, false, 9999, day(QDate(2005, 3, 1))});
    s.addTable(table("Controle", {col("Entrada", T::Long), col("Saida", T::Long)}));
    s.addRow(QStringLiteral("Controle"), {0, 0});
    // Sectors exist from 4420, with ids 0, 1 and 2 as Integer.
    if (version >= 4420) {
        s.addTable(
            table("Setores", {col("Setor_ID", T::Integer), col("Nome", T::Text, 50)}, {QStringLiteral("Setor_ID")}));
        s.addRow(QStringLiteral("Setores"), {0, QStringLiteral("Geral")});
        s.addRow(QStringLiteral("Setores"), {1, QStringLiteral("Depósito")});
        s.addRow(QStringLiteral("Setores"), {2, QStringLiteral("Loja")});
    }
    QList<SourceColumn> movimentacao{col("Movimentacao_ID", T::Long, 0, true),
                                     col("Empresa_ID", T::Long),
                                     col("Data", T::DateTime),
                                     col("Hora", T::DateTime),
                                     col("Tipo", T::Text, 1),
                                     col("Pessoa_ID", T::Long),
                                     col("Produto_ID", T::Long),
                                     col("Quantidade", T::Double),
                                     col("Preco", T::Double),
                                     col("Documento", T::Text, 20),
                                     col("Usuario", T::Text, 30)};
    if (version >= 4420)
        movimentacao << col("Setor_ID", T::Integer);
    // Movimentacao is keyed on its id only below 4490; it gets no rows here, and addMovement fills
    // it.
    s.addTable(table("Movimentacao", movimentacao,
                     version < 4490 ? QStringList{QStringLiteral("Movimentacao_ID")} : QStringList{}));
    // From 5000 the split movement and item tables are added empty beside Movimentacao; their
    // Empresa_ID is Byte, like the company key at that version.
    if (version >= 5000) {
        s.addTable(table("Movimentacoes",
                         {col("Movimentacao_ID", T::Long), col("Empresa_ID", T::Byte), col("Data", T::DateTime),
                          col("Hora", T::DateTime), col("Tipo", T::Text, 1), col("Pessoa_ID", T::Long),
                          col("Documento", T::Text, 20), col("Usuario", T::Text, 30)},
                         {QStringLiteral("Movimentacao_ID")}));
        s.addTable(table("ItensMovimentacoes",
                         {col("Movimentacao_ID", T::Long), col("Produto_ID", T::Long), col("Setor_ID", T::Long),
                          col("Quantidade", T::Double), col("Preco", T::Double)},
                         {QStringLiteral("Movimentacao_ID"), QStringLiteral("Produto_ID")}));
    }
    return s;
}

// Same as day, but returns the QVariant that the row lists below take.
static QVariant dayOf(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

MemoryTableSource OldLayout::previousEdition()
{
    using T = SourceType;
    MemoryTableSource s;
    // Passwords in this layout are plain text, unlike those build stores.
    s.addTable({"Senha", {textCol("Nome", T::Text), textCol("Senha", T::Text)}, {}, {}, 0});
    s.addRow("Senha", {"joao", "abc123"});
    s.addRow("Senha", {"admin", "velha"});
    s.addTable({"TbProdutos",
                {textCol("Cod_Prod", T::Text), textCol("Desc_Prod", T::Text), textCol("Quant_Estoque", T::Double),
                 textCol("Quant_Minima", T::Double)},
                {},
                {},
                0});
    // A1 is above its minimum, B2 at 0 is below its minimum of 2, and C3 has no minimum.
    s.addRow("TbProdutos", {"A1", "Arruela", 6.0, 1.0});
    s.addRow("TbProdutos", {"B2", "Bucha", 0.0, 2.0});
    s.addRow("TbProdutos", {"C3", "Cola", 9.0, 0.0});
    s.addTable({"TbControle",
                {textCol("Data", T::DateTime), textCol("Cliente_Fornecedor", T::Text), textCol("Cod_Prod", T::Text),
                 textCol("Entrada", T::Double), textCol("Saida", T::Double), textCol("Usuario", T::Text)},
                {},
                {},
                0});
    // The first row is dated the 10th and the rest the 5th to the 9th, so the history is out of
    // date order; null quantities mark the missing side.
    s.addRow("TbControle", {dayOf(2020, 1, 10), "D'Ávila Ltda", "A1", QVariant(), 4.0, "joao"});
    s.addRow("TbControle", {dayOf(2020, 1, 5), "D'Ávila Ltda", "A1", 10.0, QVariant(), "joao"});
    // Both an entry and an exit on one row.
    s.addRow("TbControle", {dayOf(2020, 1, 6), "Maria", "B2", 3.0, 3.0, "admin"});
    s.addRow("TbControle", {dayOf(2020, 1, 7), "Cliente Existente", "B2", 5.0, 0.0, "joao"});
    // Unknown product ZZ and no customer name.
    s.addRow("TbControle", {dayOf(2020, 1, 8), QVariant(), "ZZ", 1.0, QVariant(), "joao"});
    // Neither quantity is set.
    s.addRow("TbControle", {dayOf(2020, 1, 9), "Maria", "C3", QVariant(), QVariant(), "joao"});
    return s;
}

void OldLayout::addProduct(MemoryTableSource &source, int id, const QString &referencia)
{
    // The table's current columns decide whether Localizacao is appended, so the row width matches
    // what build made for that version.
    const std::optional<SourceTable> produtos = source.table(QStringLiteral("Produtos"));
    // Description is "Produto " plus the reference, stock and cost 0, sale price 12.5, group 1,
    // which build creates.
    QVariantList row{id, referencia, QStringLiteral("Produto ") + referencia, 0.0, 0.0, 12.5, 1};
    if (produtos && produtos->columnIndex(QStringLiteral("Localizacao")) >= 0)
        row << QStringLiteral("Prateleira");
    source.addRow(QStringLiteral("Produtos"), row);
}

void OldLayout::addMovement(MemoryTableSource &source, const Movement &m)
{
    const std::optional<SourceTable> t = source.table(QStringLiteral("Movimentacao"));
    // An invalid date or time becomes null; the time is carried on the fixed date 1899-12-30 UTC,
    // milliseconds included.
    QVariantList row{m.id,
                     m.empresa,
                     m.data.isValid() ? QVariant(day(m.data)) : QVariant(),
                     m.hora.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), m.hora, Qt::UTC)) : QVariant(),
                     m.tipo,
                     m.pessoa,
                     m.produto,
                     m.quantidade,
                     m.preco,
                     m.documento,
                     m.usuario};
    // The sector goes in only when the version has Setor_ID (4420 on); otherwise m.setor is
    // ignored.
    if (t && t->columnIndex(QStringLiteral("Setor_ID")) >= 0)
        row << m.setor;
    source.addRow(QStringLiteral("Movimentacao"), row);
}

} // namespace armavelo::test
