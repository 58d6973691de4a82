/*
 * Sets up a register of names from a NameRegisterKind: one bound name field, where Enter saves,
 * and a search through the kind's lookup.
 */
#include "TfrmCadastroNomes.h"

#include "app/Session.h"
#include "app/ui/CommandTables.h"
#include "app/ui/WindowHost.h"
#include "shell/ui/TfrmPesquisa.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace armavelo {

TfrmCadastroNomes::TfrmCadastroNomes(WindowHost &host, const NameRegisterKind &kind, QWidget *parent)
    : RegisterWindow(host, kind.windowClass, kind.definition, CommandTables::nomes(), parent), m_kind(kind)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    QLineEdit *nome = addText(0, 0, "txtNome", QStringLiteral("Nome"));
    nome->setMinimumWidth(320);
    body()->addStretch();
    // Enter in the name saves.
    setOrdemCampos({nome});
    setFocoInicial(nome);
    abre();
}

QVariant TfrmCadastroNomes::procurar()
{
    // The lookup's key is 0 when nothing was chosen, and 0 becomes the null key that means no
    // choice.
    const qint64 key = LookupQuery::key(TfrmPesquisa::pergunta(dados().Conexao, m_kind.lookup, this));
    return key == 0 ? QVariant() : QVariant(key);
}

} // namespace armavelo
