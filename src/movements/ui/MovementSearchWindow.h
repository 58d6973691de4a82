#pragma once

#include "movements/MovementSearch.h"
#include "registers/ui/SearchWindow.h"

#include <QList>

#include <functional>
#include <optional>

class QButtonGroup;
class QDateEdit;
class QLabel;

namespace armavelo {

class LookupCombo;
class TfrmPesqPessoas;

// What the two movement searches share: the party lookup (F2 opens the client and supplier search,
// Delete clears it), the document, the period "De"/"Até" (from 30 days ago to today at the start;
// each end with "Hoje" and "Limpar", an empty end leaves the period open) and the type options.
class MovementSearchWindow : public SearchWindow
{
    Q_OBJECT
public:
    struct TipoOpcao
    {
        const char *name;
        QString caption;
        QString codigo; // empty for every type
    };

    // The period's first and last day; invalid while empty.
    QDate de() const;
    QDate ate() const;
    void setPeriodo(const QDate &de, const QDate &ate);
    // The code of the type chosen; empty for "Todos" or no choice.
    QString tipo() const;

protected:
    // Places the party and document at `row` of the filters, period and type options below them.
    MovementSearchWindow(WindowHost &host, const char *objectName, const QString &caption, int row,
                         const char *partyName, const QString &partyLabel, const QString &documentLabel,
                         const QList<TipoOpcao> &tipos, int tiposPorLinha, QWidget *parent = nullptr);

    // The filters every movement search reads from its controls.
    MovementSearch filtros() const;
    // The grid's first columns: "Data ", "Hora" and "Tipo" of the movement.
    static QList<RecordTableModel::Column> colunasDoMomento();
    QLabel *rotuloPessoa() const { return m_rotuloPessoa; }
    QButtonGroup *tipos() const { return m_tipos; }
    // Sets up the client and supplier search before it is shown (its search not yet run).
    virtual void preparaPesquisaPessoas(TfrmPesqPessoas *search) { Q_UNUSED(search); }
    // Opens the search window `windowClass` modally; the key it hands back, or nothing.
    std::optional<qint64> escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create);

private:
    QWidget *periodo();
    QWidget *data(const char *name, const char *suffix, QDateEdit *&edit);
    void pesquisaPessoa();

    LookupCombo *m_pessoa = nullptr;
    QLabel *m_rotuloPessoa = nullptr;
    QLineEdit *m_documento = nullptr;
    QDateEdit *m_de = nullptr;
    QDateEdit *m_ate = nullptr;
    QButtonGroup *m_tipos = nullptr;
    QList<TipoOpcao> m_opcoes;
};

} // namespace armavelo
