#pragma once

#include "app/ui/RecordWindow.h"
#include "movements/EntryCheck.h"
#include "movements/MovementService.h"
#include "movements/ui/TfrmPesqPedidos.h"

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTimeEdit;

namespace armavelo {

class ChoiceDialog;
class DateField;
class LookupCombo;
class RegisterDataset;
class Session;
class SharedLists;
class WindowHost;

// "Movimentação de Produtos" with any number of lines: entries, returns, exits and quotes. The
// operator saves a header first, then stores, replaces and removes its lines one at a time; each
// line is written at once through MovementService, which recomputes the stock of its product.
// A line opened for editing (double click) stays stored until it is written back, so neither
// closing the window nor moving to another movement midway loses it.
class TfrmPedidos : public RecordWindow
{
    Q_OBJECT
public:
    explicit TfrmPedidos(WindowHost &host, QWidget *parent = nullptr);
    ~TfrmPedidos() override;

    // The number of the movement shown, 0 when there is none.
    int movimento() const;
    // A new header is being entered / the shown header is being edited.
    bool incluindo() const { return m_incluir; }
    bool alterando() const { return m_alterar; }
    // The product of the line loaded into the item fields for editing.
    std::optional<int> itemEmEdicao() const { return m_emEdicao; }
    // Shows the movement `id` (one saved elsewhere since the window read its rows too).
    void mostraMovimento(int id);

    // What "Importar NF-e" opens: the import window lives in a higher layer, which installs it at
    // start. Without it the button is hidden.
    using ImportaNfe = std::function<void(WindowHost &host)>;
    static void setImportaNfe(ImportaNfe open);

public Q_SLOTS:
    void novo() override;
    void alterar() override;
    void excluir() override;
    void procura() override;
    // The order sheet, always shown in the preview.
    void imprime(bool preview) override;
    // Stores the header (new or changed); true when it was stored.
    bool gravar() override;
    void cancelar() override;
    void primeiro() override;
    void anterior() override;
    void proximo() override;
    void ultimo() override;
    // Stores the line in the item fields for the movement shown.
    void GravaItem();

protected:
    CommandSituation situacao() const override;
    // The header's fields while it is typed, the lines otherwise.
    void habilitaCampos(bool editando) override;
    // While a movement is being typed (when "&Fechar" is disabled) closing asks first.
    bool fechaEmEdicao() override;

private:
    QWidget *buildHeaderPanel();
    QWidget *buildItemPanel();
    void setKeys();

    void mostraCabecalho();
    void CarregaItens();
    void rgTipoClick();
    void mostraTipo();
    QString tipo() const;
    void setTipo(const QString &codigo);

    void lcbProdutoChange();
    void sugerePrecoEntrada();
    void txtCodBarraChange(const QString &text);
    void txtCodBarraEnter();
    void lvItemsDblClick(int row);
    void lvItemsDelete();
    void limpaItem();
    // Puts OrderEntry's findings to the operator in their order: a refusal is shown with the
    // cursor on its field, a shortage asked; false when the save stops.
    bool atende(const QList<EntryCheck> &checks, bool focaQuantidade, QList<EntryCheck> &respondidas);
    QWidget *campo(EntryCheck::Campo campo) const;
    void setPreco(double preco);

    void pesquisaPessoa();
    void pesquisaEmpresa();
    void pesquisaProduto();
    QVariant escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create);

    QString nomeUsuario() const;

    WindowHost &m_host;
    // Whom the header search names as the party: a quote keeps what it was last opened for.
    TfrmPesqPedidos::Parte m_partePesquisa = TfrmPesqPedidos::Parte::Cliente;
    Session &m_dados;
    SharedLists &m_listas;
    MovementService m_service;
    std::unique_ptr<RegisterDataset> m_cabecalhos;
    QString m_mascaraPreco;
    bool m_mostraEmpresa = false;
    bool m_incluir = false;
    bool m_alterar = false;

    QWidget *m_plPrinc = nullptr;
    DateField *m_txtData = nullptr;
    QTimeEdit *m_txtHora = nullptr;
    QGroupBox *m_rgTipo = nullptr;
    QButtonGroup *m_tipos = nullptr;
    QLabel *m_label2 = nullptr;
    LookupCombo *m_lcbCliente = nullptr;
    QLabel *m_label10 = nullptr;
    QLineEdit *m_txtDocumento = nullptr;
    QLabel *m_lbEmpresa = nullptr;
    LookupCombo *m_lcbEmpresa = nullptr;

    QWidget *m_plItems = nullptr;
    QTableWidget *m_lvItems = nullptr;
    QLineEdit *m_txtCodBarra = nullptr;
    LookupCombo *m_lcbProduto = nullptr;
    QLineEdit *m_txtQtde = nullptr;
    QLineEdit *m_txtUnd = nullptr;
    QLineEdit *m_txtPreco = nullptr;
    LookupCombo *m_lcbSetor = nullptr;
    QLabel *m_totalItens = nullptr;
    QLabel *m_total = nullptr;

    int m_mostrado = 0;
    std::optional<int> m_emEdicao;
    // The product the item fields last followed, so that a re-read list does not count as a choice.
    QVariant m_produto;
    // The product whose price was last suggested or loaded: leaving the field again keeps a price
    // the operator typed since.
    QVariant m_precoPara;
};

} // namespace armavelo
