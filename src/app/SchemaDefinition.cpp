#include "SchemaDefinition.h"

namespace armavelo {

const QString SchemaDefinition::currentVersion = QStringLiteral("5.5.0.0");

namespace {

ColumnDef col(const char *name, ColumnType type, int width = 0, bool notNull = false)
{
    return ColumnDef{QString::fromLatin1(name), type, width, notNull, false, {}};
}

ColumnDef exact(const char *name, int width)
{
    return ColumnDef{QString::fromLatin1(name), ColumnType::Text, width, false, true, {}};
}

// A one-letter code stored and compared exactly, refused by the engine when it is not one of `codes`.
ColumnDef code(const char *name, const QStringList &codes)
{
    return ColumnDef{QString::fromLatin1(name), ColumnType::Text, 1, false, true, codes};
}

QList<TableDef> buildTables()
{
    using T = ColumnType;
    QList<TableDef> t;

    t.append({"Versao", {exact("Versao", 10), col("DataSite", T::Date)}, {}, {}, {}, {}});
    t.append({"Configuracoes",
              {col("CasasDecimais", T::Byte), col("QtdCopiasProtocoloSaida", T::Byte),
               col("CustoNotaPrecoUnitario", T::YesNo)},
              {},
              {},
              {},
              {}});
    // Senha holds a salted Argon2id hash (the legacy 8-character scramble still fits).
    t.append({"Usuarios",
              {col("Usuario_ID", T::AutoNumber), exact("Usuario", 10), exact("Senha", 128)},
              "PK_Usuarios",
              {"Usuario_ID"},
              {},
              {}});
    t.append(
        {"Acessos",
         {col("Usuario_ID", T::Long, 0, true), exact("Menu", 50), col("Visivel", T::YesNo), col("Ativo", T::YesNo)},
         "PK_Acessos",
         {"Usuario_ID", "Menu"},
         {},
         {}});
    t.append({"UFs", {col("UF_ID", T::AutoNumber), col("Sigla", T::Text, 2)}, "PK_UFs", {"UF_ID"}, {}, {}});
    t.append({"Municipios",
              {col("Municipio_ID", T::AutoNumber), col("Nome", T::Text, 50), col("UF_ID", T::Long)},
              "PK_Municipios",
              {"Municipio_ID"},
              {},
              {{"IX_Municipios_Nome", {"Nome"}}}});
    t.append({"Empresa",
              {col("Empresa_ID", T::Byte, 0, true),
               col("RazaoSocial", T::Text, 40),
               col("Fantasia", T::Text, 30),
               col("Endereco", T::Text, 40),
               col("Nro", T::Long),
               col("Complemento", T::Text, 20),
               col("Bairro", T::Text, 30),
               col("Municipio", T::Text, 50),
               col("UF_ID", T::Long),
               col("CEP", T::Text, 10),
               col("CNPJ", T::Text, 14),
               col("InscEst", T::Text, 18),
               col("InscMun", T::Text, 12),
               col("email", T::Text, 50),
               col("Logotipo", T::Binary),
               col("ImpLogotipo", T::YesNo),
               col("ImpFantasia", T::YesNo),
               col("ImpEndereco", T::YesNo),
               col("ImpEmail", T::YesNo),
               col("Padrao", T::YesNo)},
              "PK_Empresa",
              {"Empresa_ID"},
              {},
              {}});
    t.append({"Grupos", {col("Grupo_ID", T::AutoNumber), col("Nome", T::Text, 50)}, "PK_Grupos", {"Grupo_ID"}, {}, {}});
    t.append({"Setores",
              {col("Setor_ID", T::Integer, 0, true), col("Nome", T::Text, 50)},
              "PrimaryKey",
              {"Setor_ID"},
              {},
              {}});
    t.append({"Produtos",
              {col("Produto_ID", T::AutoNumber), col("Referencia", T::Text, 40), col("Descricao", T::Text, 100),
               col("Quantidade", T::Double), col("QuantidadeMinima", T::Double), col("QtdPacote", T::Double),
               col("QtdInicial", T::Double), col("Preco", T::Double), col("Unidade", T::Text, 5),
               col("PercLucro", T::Integer), col("PrecoVenda", T::Currency), col("Grupo_ID", T::Long),
               col("Localizacao", T::Text, 50)},
              "PK_Produtos",
              {"Produto_ID"},
              {},
              {{"IX_Produtos_Referencia", {"Referencia"}}, {"IX_Produtos_Descricao", {"Descricao"}}}});
    t.append({"Pessoas",
              {col("Pessoa_ID", T::Long, 0, true), col("Nome", T::Text, 50), col("Cliente", T::YesNo),
               col("Fornecedor", T::YesNo), col("CNPJ/CPF", T::Text, 14), col("IE/RG", T::Text, 15),
               col("Municipio_ID", T::Long), col("Endereco", T::Text, 50), col("Bairro", T::Text, 30),
               col("CEP", T::Text, 10), col("Fone1", T::Text, 50), col("Fone2", T::Text, 50), col("Fax", T::Text, 50),
               col("DataNascto", T::Date), col("DataCadastro", T::Date), col("email", T::Text, 50)},
              "PK_Pessoas",
              {"Pessoa_ID"},
              {},
              {{"IX_Pessoas_Nome", {"Nome"}}}});
    // Usuario is 40 wide (not 30) so the stamp of a 10-character login with date and time fits.
    t.append({"Movimentacoes",
              {col("Movimentacao_ID", T::Long, 0, true), col("Empresa_ID", T::Byte, 0, true), col("Data", T::Date),
               col("Hora", T::Time), code("Tipo", {"E", "D", "S", "O"}), col("Pessoa_ID", T::Long),
               col("Documento", T::Text, 20), col("Usuario", T::Text, 40)},
              "PK_Movimentacoes",
              {"Movimentacao_ID"},
              {{"FK_Movimentacoes_Empresa", {"Empresa_ID"}, "Empresa", {"Empresa_ID"}, true, true},
               {"FK_Movimentacoes_Pessoas", {"Pessoa_ID"}, "Pessoas", {"Pessoa_ID"}, true, false}},
              {{"IX_Movimentacoes_DataHora", {"Data", "Hora"}},
               {"IX_Movimentacoes_Pessoa", {"Pessoa_ID"}},
               {"IX_Movimentacoes_Empresa", {"Empresa_ID"}}}});
    t.append({"ItensMovimentacoes",
              {col("Movimentacao_ID", T::Long, 0, true), col("Produto_ID", T::Long, 0, true), col("Setor_ID", T::Long),
               col("Quantidade", T::Double), col("Preco", T::Double)},
              "PK_ItensMovimentacoes",
              {"Movimentacao_ID", "Produto_ID"},
              {{"FK_ItensMovimentacoes_Movimentacoes",
                {"Movimentacao_ID"},
                "Movimentacoes",
                {"Movimentacao_ID"},
                true,
                true},
               {"FK_ItensMovimentacoes_Produtos", {"Produto_ID"}, "Produtos", {"Produto_ID"}, true, false}},
              {{"IX_ItensMovimentacoes_Produto", {"Produto_ID"}}}});
    t.append({"Controle", {col("Entrada", T::Long), col("Saida", T::Long)}, {}, {}, {}, {}});
    // The keys a batch of movements gave its lines, each with the movement it was saved as: a
    // batch run again skips what was saved. Kept when the movement is deleted later, so a batch
    // cannot bring back what someone removed.
    t.append(
        {"ChavesLancamento",
         {ColumnDef{QStringLiteral("Chave"), T::Text, 60, true, true, {}}, col("Movimentacao_ID", T::Long, 0, true)},
         "PK_ChavesLancamento",
         {"Chave"},
         {},
         {}});
    // A product's codes from the electronic invoices: its GTIN (bar code) and NCM.
    t.append({"ProdutosCodigos",
              {col("Produto_ID", T::Long, 0, true), exact("GTIN", 14), exact("NCM", 8)},
              "PK_ProdutosCodigos",
              {"Produto_ID"},
              {{"FK_ProdutosCodigos_Produtos", {"Produto_ID"}, "Produtos", {"Produto_ID"}, true, true}},
              {{"IX_ProdutosCodigos_GTIN", {"GTIN"}}}});
    // What a supplier's own product code (cProd of its notes) is here, and how many of our units
    // one of its units holds.
    t.append({"FornecedoresProdutos",
              {col("Pessoa_ID", T::Long, 0, true), ColumnDef{QStringLiteral("Codigo"), T::Text, 60, true, true, {}},
               col("Produto_ID", T::Long, 0, true), col("Fator", T::Double)},
              "PK_FornecedoresProdutos",
              {"Pessoa_ID", "Codigo"},
              {{"FK_FornecedoresProdutos_Pessoas", {"Pessoa_ID"}, "Pessoas", {"Pessoa_ID"}, true, true},
               {"FK_FornecedoresProdutos_Produtos", {"Produto_ID"}, "Produtos", {"Produto_ID"}, true, true}},
              {{"IX_FornecedoresProdutos_Produto", {"Produto_ID"}}}});
    // The access key of every electronic invoice imported, with the entry it became; deleting the
    // entry frees the note for a new import.
    t.append(
        {"NotasImportadas",
         {ColumnDef{QStringLiteral("Chave"), T::Text, 44, true, true, {}}, col("Movimentacao_ID", T::Long, 0, true)},
         "PK_NotasImportadas",
         {"Chave"},
         {{"FK_NotasImportadas_Movimentacoes", {"Movimentacao_ID"}, "Movimentacoes", {"Movimentacao_ID"}, true, true}},
         {{"IX_NotasImportadas_Movimentacao", {"Movimentacao_ID"}}}});
    // Stocktakes: a count of a company's stock at a moment, open ("A") until closed ("F") or
    // cancelled ("C"); closing stores the movements it posted (Entrada_ID, Saida_ID).
    t.append({"Inventarios",
              {col("Inventario_ID", T::Long, 0, true), col("Empresa_ID", T::Byte, 0, true), col("Data", T::Date),
               col("Hora", T::Time), code("Situacao", {"A", "F", "C"}), col("Usuario", T::Text, 40),
               col("DataAbertura", T::Date), col("HoraAbertura", T::Time), col("DataEncerramento", T::Date),
               col("HoraEncerramento", T::Time), col("Entrada_ID", T::Long), col("Saida_ID", T::Long)},
              "PK_Inventarios",
              {"Inventario_ID"},
              {{"FK_Inventarios_Empresa", {"Empresa_ID"}, "Empresa", {"Empresa_ID"}, true, true}},
              {{"IX_Inventarios_Empresa", {"Empresa_ID"}}}});
    // A count's scope: the groups and the sectors it is limited to (none: every product).
    t.append({"InventariosGrupos",
              {col("Inventario_ID", T::Long, 0, true), col("Grupo_ID", T::Long, 0, true)},
              "PK_InventariosGrupos",
              {"Inventario_ID", "Grupo_ID"},
              {{"FK_InventariosGrupos_Inventarios", {"Inventario_ID"}, "Inventarios", {"Inventario_ID"}, true, true},
               {"FK_InventariosGrupos_Grupos", {"Grupo_ID"}, "Grupos", {"Grupo_ID"}, true, true}},
              {}});
    t.append({"InventariosSetores",
              {col("Inventario_ID", T::Long, 0, true), col("Setor_ID", T::Integer, 0, true)},
              "PK_InventariosSetores",
              {"Inventario_ID", "Setor_ID"},
              {{"FK_InventariosSetores_Inventarios", {"Inventario_ID"}, "Inventarios", {"Inventario_ID"}, true, true},
               {"FK_InventariosSetores_Setores", {"Setor_ID"}, "Setores", {"Setor_ID"}, true, true}},
              {}});
    // What was counted, line by line: a product's count is the sum of its lines; a correction is
    // a line of the difference, so nothing another station added is overwritten.
    t.append({"InventariosItens",
              {col("Item_ID", T::AutoNumber), col("Inventario_ID", T::Long, 0, true),
               col("Produto_ID", T::Long, 0, true), col("Quantidade", T::Double), exact("Codigo", 60),
               col("Usuario", T::Text, 40), col("Estacao", T::Text, 60), col("Data", T::Date), col("Hora", T::Time)},
              "PK_InventariosItens",
              {"Item_ID"},
              {{"FK_InventariosItens_Inventarios", {"Inventario_ID"}, "Inventarios", {"Inventario_ID"}, true, true},
               {"FK_InventariosItens_Produtos", {"Produto_ID"}, "Produtos", {"Produto_ID"}, true, true}},
              {{"IX_InventariosItens_Inventario", {"Inventario_ID", "Produto_ID"}}}});
    // A closed count's figures per product of its scope: the system's quantity and the average
    // cost at the moment, and the count (empty: not counted and left alone).
    t.append({"InventariosSaldos",
              {col("Inventario_ID", T::Long, 0, true), col("Produto_ID", T::Long, 0, true),
               col("QuantidadeSistema", T::Double), col("QuantidadeContada", T::Double), col("Custo", T::Double)},
              "PK_InventariosSaldos",
              {"Inventario_ID", "Produto_ID"},
              {{"FK_InventariosSaldos_Inventarios", {"Inventario_ID"}, "Inventarios", {"Inventario_ID"}, true, true},
               {"FK_InventariosSaldos_Produtos", {"Produto_ID"}, "Produtos", {"Produto_ID"}, true, true}},
              {}});
    // The audit trail: one row per change, in the transaction of the change, never changed nor
    // deleted. Data and Hora come from the engine's clock; the movement and product keys are kept
    // without foreign keys, so the rows outlive what they describe.
    t.append({"Alteracoes",
              {col("Alteracao_ID", T::AutoNumber), col("Data", T::Date), col("Hora", T::Time),
               col("Usuario", T::Text, 40), col("Estacao", T::Text, 64), col("Origem", T::Text, 60),
               col("Operacao", T::Text, 20), col("Objeto", T::Text, 30), col("Chave", T::Text, 60),
               col("Movimentacao_ID", T::Long), col("Produto_ID", T::Long), col("Campo", T::Text, 40),
               col("Antes", T::Text, 255), col("Depois", T::Text, 255)},
              "PK_Alteracoes",
              {"Alteracao_ID"},
              {},
              {{"IX_Alteracoes_DataHora", {"Data", "Hora"}},
               {"IX_Alteracoes_Movimento", {"Movimentacao_ID"}},
               {"IX_Alteracoes_Produto", {"Produto_ID"}}}});
    // The running state of the ledger: one row per line with the product's balance and average cost
    // after it, unrounded, at the line's place in the ledger order (the header's date and time, an
    // absent one as '', then the movement number). A save reads the row before what it changed and
    // walks only the lines after it. Derived data: the reprocessing rebuilds it from the ledger.
    t.append({"SaldosItens",
              {col("Movimentacao_ID", T::Long, 0, true), col("Produto_ID", T::Long, 0, true),
               ColumnDef{QStringLiteral("Data"), T::Text, 10, true, true, {}},
               ColumnDef{QStringLiteral("Hora"), T::Text, 8, true, true, {}}, col("Saldo", T::Double),
               col("Custo", T::Double)},
              "PK_SaldosItens",
              {"Movimentacao_ID", "Produto_ID"},
              {},
              {{"IX_SaldosItens_Posicao", {"Produto_ID", "Data", "Hora", "Movimentacao_ID"}}}});
    // Single-table movements of older layouts; kept empty in a new file.
    t.append({"Movimentacao",
              {col("Movimentacao_ID", T::AutoNumber), col("Empresa_ID", T::Byte), col("Data", T::Date),
               col("Hora", T::Time), col("Tipo", T::Text, 1), col("Pessoa_ID", T::Long), col("Produto_ID", T::Long),
               col("Quantidade", T::Double), col("Preco", T::Double), col("Documento", T::Text, 20),
               col("Usuario", T::Text, 30), col("Setor_ID", T::Integer)},
              "PK_Movimentacao",
              {"Movimentacao_ID"},
              {{"MovimentacaoSetores", {"Setor_ID"}, "Setores", {"Setor_ID"}, true, false}},
              {}});
    return t;
}

} // namespace

const QList<TableDef> &SchemaDefinition::tables()
{
    static const QList<TableDef> all = buildTables();
    return all;
}

const TableDef *SchemaDefinition::table(const QString &name)
{
    for (const auto &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

} // namespace armavelo
