/*
 * Holds the fixed layout of the main menu as a flat list of entries, each with a component name,
 * caption, top-level parent and optional shortcut. build appends each top-level menu followed by
 * its items in display order, so an item always comes after its parent. entries builds that list
 * once and hands out the same reference afterwards. isAvailable answers from a separate fixed set
 * and is true only for the fifteen names listed there.
 */
#include "MainMenuDefinition.h"

#include <QSet>

namespace armavelo {

namespace {

QList<MenuEntry> build()
{
    QList<MenuEntry> e;
    // Top-level menus get an empty parent and no shortcut; the braces value-initialise both
    // strings.
    auto top = [&](const char *name, const QString &caption) { e.append({name, caption, {}, {}}); };
    // Items name their top-level parent; the shortcut defaults to an empty string, and only the
    // help entry passes one (F1).
    auto item = [&](const char *parent, const char *name, const QString &caption, const char *shortcut = "") {
        e.append({name, caption, parent, shortcut});
    };
    top("Cadastros1", QStringLiteral("Arquivo"));
    item("Cadastros1", "ClienteseFornecedores1", QStringLiteral("Clientes e Fornecedores"));
    item("Cadastros1", "Empresa1", QStringLiteral("Empresas"));
    item("Cadastros1", "Produtos2", QStringLiteral("Produtos"));
    item("Cadastros1", "Grupos1", QStringLiteral("Grupos"));
    item("Cadastros1", "Setores1", QStringLiteral("Setores"));
    // Separators use the caption "-", which MenuEntry::isSeparator tests; each has its own N-name
    // so names stay unique keys for the rights rows.
    item("Cadastros1", "N5", QStringLiteral("-"));
    item("Cadastros1", "Usurios1", QStringLiteral("Usuários"));
    item("Cadastros1", "N2", QStringLiteral("-"));
    item("Cadastros1", "Sair1", QStringLiteral("Sair"));
    top("Movimentao1", QStringLiteral("Editar"));
    item("Movimentao1", "Entrada1", QStringLiteral("Movimentação (1 Produto)"));
    item("Movimentao1", "N6", QStringLiteral("-"));
    item("Movimentao1", "mnuSaidas", QStringLiteral("Movimentação (Vários Produtos)"));
    item("Movimentao1", "ImportarNFe1", QStringLiteral("Importar NF-e (XML)..."));
    item("Movimentao1", "mnuInventario", QStringLiteral("Inventário"));
    top("Relatrios1", QStringLiteral("&Relatórios"));
    item("Relatrios1", "MovimentaoporClientesFornecedores1", QStringLiteral("Movimentação por Clientes/Fornecedores"));
    item("Relatrios1", "MovimentaoPorCliForeProdutos1", QStringLiteral("Movimentação Por Clientes/Fornec. e Produtos"));
    item("Relatrios1", "ProdutosVendidosnoperodo1", QStringLiteral("&Movimentação de Produtos"));
    item("Relatrios1", "MovimentaoporProduto1", QStringLiteral("Movimentação por &Produto"));
    item("Relatrios1", "RelaodeProdutos1", QStringLiteral("&Relação de Produtos"));
    item("Relatrios1", "RelaodeProdutoscomCusto1", QStringLiteral("R&elação de Custo x Estoque de Produtos"));
    item("Relatrios1", "RelaodeMovimentaoFsicaeFinanceira1",
         QStringLiteral("Relação de Movimentação Física e Financeira"));
    item("Relatrios1", "ResumodaMovimentaodeProdutos1", QStringLiteral("Resumo da Movimentação de Produtos"));
    // Its rights start off (RightsDefaults).
    item("Relatrios1", "mnuAlteracoes", QStringLiteral("A&lterações"));
    top("Utilitrios1", QStringLiteral("&Ferramentas"));
    item("Utilitrios1", "mnuAparencia", QStringLiteral("&Aparência"));
    // Marks the entry appended just before, mnuAparencia, as opening a submenu; no items are
    // listed under it here.
    e.last().isSubmenu = true;
    item("Utilitrios1", "Configuraes1", QStringLiteral("Configurações"));
    item("Utilitrios1", "ParmetrosdoSistema1", QStringLiteral("Parâmetros do Sistema"));
    item("Utilitrios1", "N3", QStringLiteral("-"));
    item("Utilitrios1", "Backup1", QStringLiteral("&Backup e Restauração"));
    item("Utilitrios1", "ReparareCompacta1", QStringLiteral("&Reparar arquivos"));
    item("Utilitrios1", "N8", QStringLiteral("-"));
    item("Utilitrios1", "Efetuarlogof1", QStringLiteral("&Efetuar logoff"));
    item("Utilitrios1", "rocarsenha1", QStringLiteral("&Trocar senha"));
    item("Utilitrios1", "N1", QStringLiteral("-"));
    item("Utilitrios1", "Reprocessamento1", QStringLiteral("Reprocessamento"));
    item("Utilitrios1", "ExportaLumidrax1", QStringLiteral("Exporta Lumidrax"));
    item("Utilitrios1", "Importao1", QStringLiteral("Importar dados da versão anterior..."));
    top("Sobre1", QStringLiteral("Aj&uda"));
    item("Sobre1", "AjudadoArmavelo1", QStringLiteral("Ajuda do Armavelo"), "F1");
    item("Sobre1", "SuporteOnLineviaChat1", QStringLiteral("Suporte On-Line via Chat"));
    item("Sobre1", "N9", QStringLiteral("-"));
    item("Sobre1", "Checarnovaverso1", QStringLiteral("Checar nova versão"));
    item("Sobre1", "N4", QStringLiteral("-"));
    item("Sobre1", "Sobre2", QStringLiteral("&Sobre ..."));
    return e;
}

} // namespace

const QList<MenuEntry> &MainMenuDefinition::entries()
{
    // A function-local static is built on the first call, with a single initialisation guaranteed
    // even under concurrent first calls, and is shared by every caller afterwards.
    static const QList<MenuEntry> all = build();
    return all;
}

bool MainMenuDefinition::isAvailable(const QString &name)
{
    // Names missing from this set, such as the report entries or Importao1, return false; the
    // lookup is exact and case-sensitive.
    static const QSet<QString> available{
        QStringLiteral("Sair1"),
        QStringLiteral("mnuAparencia"),
        QStringLiteral("ReparareCompacta1"),
        QStringLiteral("Efetuarlogof1"),
        QStringLiteral("rocarsenha1"),
        QStringLiteral("AjudadoArmavelo1"),
        QStringLiteral("Sobre2"),
        QStringLiteral("SuporteOnLineviaChat1"),
        QStringLiteral("ClienteseFornecedores1"),
        QStringLiteral("Empresa1"),
        QStringLiteral("Produtos2"),
        QStringLiteral("Grupos1"),
        QStringLiteral("Setores1"),
        QStringLiteral("Backup1"),
        QStringLiteral("ExportaLumidrax1"),
    };
    return available.contains(name);
}

} // namespace armavelo
