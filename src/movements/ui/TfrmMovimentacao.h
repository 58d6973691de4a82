#pragma once

#include "app/ui/RecordWindow.h"
#include "movements/MovementLineBrowser.h"
#include "movements/SingleMovementEntry.h"

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QTimeEdit;

namespace armavelo {

class DateField;
class LookupCombo;
class Session;
class SharedLists;
class WindowHost;

// "Movimentação de Produtos": entries, returns and exits of one product at a time. It browses the
// ledger line by line (quotes left out), enters or edits a movement of one line, deletes the
// line shown and prints its protocol. Every change is written through MovementService, which
// also recomputes the stock of the products concerned.
class TfrmMovimentacao : public RecordWindow
{
    Q_OBJECT
public:
    explicit TfrmMovimentacao(WindowHost &host, QWidget *parent = nullptr);
    ~TfrmMovimentacao() override;

    bool incluindo() const { return m_incluir; }
    bool alterando() const { return m_alterar; }
    // The browsing query (qrMovimentacao) and its row shown.
    const MovementLineBrowser &movimentacao() const { return *m_movimentacao; }
    // Shows the line of `produto` in movement `movimento` (what the movement search hands back).
    bool localiza(int movimento, int produto);
    // "E", "D" or "S" as chosen; empty while no type is chosen.
    QString tipo() const;

public Q_SLOTS:
    void novo() override;
    void alterar() override;
    void excluir() override;
    void procura() override;
    // The protocol of the line shown, on the printer or in the preview.
    void imprime(bool preview) override;
    // Stores the movement typed; true when it was stored.
    bool gravar() override;
    void cancelar() override;
    void primeiro() override;
    void anterior() override;
    void proximo() override;
    void ultimo() override;

protected:
    CommandSituation situacao() const override;
    // Searching needs no line shown.
    bool habilitado(WindowCommand command, const CommandSituation &situation) const override;
    void habilitaCampos(bool editando) override;
    // While a movement is being typed (when "&Fechar" is disabled) closing asks first.
    bool fechaEmEdicao() override;

private:
    Session &dados() const;
    SharedLists &listas() const;
    QWidget *buildToolbar();
    QWidget *buildFields();
    void setupKeys();
    LookupCombo *lookup(QWidget *parent, const char *name, QSqlQueryModel *list, const QString &keyField,
                        const QString &displayField);

    void mostra();
    void preencheCampos();
    void limpaCampos();
    void recarrega();

    void setTipo(const QString &tipo);
    void tipoMudou(const QString &tipo);
    void tipoRecebeFoco();
    void produtoEscolhido();
    void saiDoProduto();
    bool produtoGravado() const;
    void saiDaReferencia();
    void referenciaDigitada(const QString &text);
    void participanteEscolhido();
    void pesquisaProduto();
    void pesquisaEmpresa();
    void pesquisaParticipante();

    SingleMovementEntry campos() const;
    // Asks `checks` in order; each one the operator says Yes to is added to `respondidas`. False
    // at a refusal or a No.
    bool pergunta(const QList<SingleMovementEntry::Check> &checks, QList<SingleMovementEntry::Check> &respondidas);
    QVariant empresa() const;
    QString nomeUsuario() const;
    double numero(const QLineEdit *edit) const;
    void mostraPreco(const QVariant &preco);
    void vaiPara(QWidget *field);

    WindowHost &m_host;
    std::unique_ptr<MovementLineBrowser> m_movimentacao;
    bool m_incluir = false;
    bool m_alterar = false;
    // The row being edited, as it was stored.
    std::optional<MovementLineBrowser::Row> m_anterior;
    bool m_escolheEmpresa = false;
    int m_casasPreco = 2;

    QWidget *m_painel = nullptr;
    DateField *m_data = nullptr;
    QTimeEdit *m_hora = nullptr;
    QGroupBox *m_rgTipo = nullptr;
    QButtonGroup *m_tipos = nullptr;
    QLabel *m_lblDocumento = nullptr;
    QLineEdit *m_documento = nullptr;
    QWidget *m_pnlEmpresa = nullptr;
    LookupCombo *m_empresa = nullptr;
    QLineEdit *m_codBarra = nullptr;
    LookupCombo *m_produto = nullptr;
    QLineEdit *m_qtde = nullptr;
    QLineEdit *m_und = nullptr;
    QLineEdit *m_preco = nullptr;
    LookupCombo *m_setor = nullptr;
    QLabel *m_lblParticipante = nullptr;
    QLineEdit *m_partic = nullptr;
    LookupCombo *m_participante = nullptr;
    QLabel *m_usuario = nullptr;
};

} // namespace armavelo
