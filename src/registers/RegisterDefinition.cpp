/*
 * Builds the definitions of the product, person and company registers as plain values, and finds a
 * field's label by its column. Each factory fills the table, list query, key column and kind, the
 * labelled fields, new-row defaults and deletion texts. RegisterDataset reads these values to
 * query, key and fill rows, and the window reads the labels, the description column and the
 * deletion texts when it builds its controls and asks before deleting. Any setting a factory
 * leaves alone keeps the struct's default, such as an automatic key, opening on the first row, no
 * required columns and a window that may close while editing.
 */
#include "RegisterDefinition.h"

#include <QDate>

namespace armavelo {

// Scans the fields in their listed order and returns the label of the first pair whose column
// matches exactly. A column that is not among the fields gets an empty label, and place() in the
// window then puts its control with no label beside it. Produto_ID is one such column.
QString RegisterDefinition::label(const QString &column) const
{
    for (const auto &field : fields) {
        if (field.first == column)
            return field.second;
    }
    return QString();
}

// Products keep database-assigned keys, because keyKind is left at Auto. The list is ordered by
// Produto_ID and the window opens on its last row, which is the largest key.
RegisterDefinition RegisterDefinition::produtos()
{
    RegisterDefinition d;
    d.table = QStringLiteral("Produtos");
    d.selectSql = QStringLiteral("SELECT * FROM Produtos ORDER BY Produto_ID");
    d.keyColumn = QStringLiteral("Produto_ID");
    d.start = Start::Last;
    d.fields = {{QStringLiteral("Referencia"), QStringLiteral("Referência")},
                {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                {QStringLiteral("Quantidade"), QStringLiteral("Estoque")},
                {QStringLiteral("QuantidadeMinima"), QStringLiteral("Estoque Mínimo")},
                {QStringLiteral("QtdPacote"), QStringLiteral("Qtd. por pacote")},
                {QStringLiteral("Unidade"), QStringLiteral("Unidade")},
                {QStringLiteral("PercLucro"), QStringLiteral("Margem Lucro %")},
                {QStringLiteral("PrecoVenda"), QStringLiteral("Preço Venda")},
                {QStringLiteral("Grupo_ID"), QStringLiteral("Grupo")},
                {QStringLiteral("Localizacao"), QStringLiteral("Localização")}};
    // The only default a new product gets here is a package quantity of 1.0.
    d.newRow = [](QVariantMap &row) { row.insert(QStringLiteral("QtdPacote"), 1.0); };
    d.descriptionColumn = QStringLiteral("Descricao");
    d.deleteCaption = QStringLiteral("Exclusão de Produtos");
    // Shown instead of the engine's message when the deletion fails before the row itself was
    // removed (see RegisterWindow::excluir).
    d.deleteRefused = QStringLiteral("Não foi possível fazer a exclusão deste produto! Verifique se não existem "
                                     "movimentações relacionadas a ele.");
    // A product being edited or inserted must be saved or cancelled first, because fechaEmEdicao
    // warns and keeps the window open.
    d.refusesToCloseWhileEditing = true;
    return d;
}

// People get codes drawn by the program (KeyKind::NextCode). Pessoa_ID is therefore both a listed
// field, with the label "Código" that messages name, and the one required column.
RegisterDefinition RegisterDefinition::pessoas()
{
    RegisterDefinition d;
    d.table = QStringLiteral("Pessoas");
    // Row 0 is reserved and never shown.
    d.selectSql = QStringLiteral("SELECT * \nFROM Pessoas\nWHERE Pessoa_ID <> 0 \nORDER BY Pessoa_ID");
    d.keyColumn = QStringLiteral("Pessoa_ID");
    d.keyKind = KeyKind::NextCode;
    d.fields = {{QStringLiteral("Pessoa_ID"), QStringLiteral("Código")},
                {QStringLiteral("Nome"), QStringLiteral("Nome")},
                {QStringLiteral("Cliente"), QStringLiteral("Cliente")},
                {QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor")},
                {QStringLiteral("CNPJ/CPF"), QStringLiteral("CPF / CNPJ")},
                {QStringLiteral("IE/RG"), QStringLiteral("Insc. Est. / RG")},
                {QStringLiteral("Endereco"), QStringLiteral("Endereço")},
                {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
                {QStringLiteral("Municipio_ID"), QStringLiteral("Cidade ( F2 - Pesquisa )")},
                {QStringLiteral("CEP"), QStringLiteral("CEP")},
                {QStringLiteral("Fone1"), QStringLiteral("Telefone 1")},
                {QStringLiteral("Fone2"), QStringLiteral("Telefone 2")},
                {QStringLiteral("Fax"), QStringLiteral("FAX")},
                {QStringLiteral("DataNascto"), QStringLiteral("Data Nascto")},
                {QStringLiteral("DataCadastro"), QStringLiteral("Data Cadastro")},
                {QStringLiteral("email"), QStringLiteral("e-mail")}};
    d.required = {QStringLiteral("Pessoa_ID")};
    // DataCadastro is stamped with the local date at the moment the row is appended, not when it
    // is saved.
    d.newRow = [](QVariantMap &row) { row.insert(QStringLiteral("DataCadastro"), QDate::currentDate()); };
    d.descriptionColumn = QStringLiteral("Nome");
    d.deleteCaption = QStringLiteral("Exclusão de Clientes e Fornecedores");
    d.deleteRefused = QStringLiteral("Não foi possível fazer a exclusão deste cliente/fornecedor! Verifique se não "
                                     "existem movimentações relacionadas a ele.");
    d.refusesToCloseWhileEditing = true;
    return d;
}

// Companies also draw their codes in the program, but the key column is not among the fields, so
// it has no label. deleteRefused stays empty, so a refused deletion shows the engine's own
// message. The window may close while editing, which discards the pending change.
RegisterDefinition RegisterDefinition::empresas()
{
    RegisterDefinition d;
    d.table = QStringLiteral("Empresa");
    d.selectSql = QStringLiteral("SELECT * \nFROM Empresa\nORDER BY Empresa_ID");
    d.keyColumn = QStringLiteral("Empresa_ID");
    d.keyKind = KeyKind::NextCode;
    // Several Imp columns carry the same label as a plain column, for example ImpLogotipo and
    // Logotipo. Each column still appears once, so label() returns one label for each of them and
    // messages about either read the same.
    d.fields = {{QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")},
                {QStringLiteral("Fantasia"), QStringLiteral("Fantasia")},
                {QStringLiteral("CNPJ"), QStringLiteral("CNPJ")},
                {QStringLiteral("InscEst"), QStringLiteral("Insc. Estadual")},
                {QStringLiteral("InscMun"), QStringLiteral("Insc. Municipal")},
                {QStringLiteral("Endereco"), QStringLiteral("Endereço")},
                {QStringLiteral("Nro"), QStringLiteral("N.º")},
                {QStringLiteral("Complemento"), QStringLiteral("Complemento")},
                {QStringLiteral("Bairro"), QStringLiteral("Bairro")},
                {QStringLiteral("Municipio"), QStringLiteral("Cidade")},
                {QStringLiteral("UF_ID"), QStringLiteral("UF")},
                {QStringLiteral("CEP"), QStringLiteral("CEP")},
                {QStringLiteral("email"), QStringLiteral("e-mail")},
                {QStringLiteral("Logotipo"), QStringLiteral("Logotipo")},
                {QStringLiteral("ImpLogotipo"), QStringLiteral("Logotipo")},
                {QStringLiteral("ImpFantasia"), QStringLiteral("Fantasia")},
                {QStringLiteral("ImpEndereco"), QStringLiteral("Endereço")},
                {QStringLiteral("ImpEmail"), QStringLiteral("e-mail")}};
    d.descriptionColumn = QStringLiteral("RazaoSocial");
    d.deleteCaption = QStringLiteral("Exclusão de Empresa");
    return d;
}

} // namespace armavelo
