#include "TfrmCadastroNomes.h"

#include "app/ui/CommandTables.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace armavelo {

TfrmCadastroNomes::TfrmCadastroNomes(TfrmPrincipal &principal, const NameRegisterKind &kind, QWidget *parent)
    : RegisterWindow(principal, kind.windowClass, kind.definition, CommandTables::nomes(), parent), m_kind(kind)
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
    const qint64 key = LookupQuery::key(principal().Pesquisa(m_kind.lookup));
    return key == 0 ? QVariant() : QVariant(key);
}

} // namespace armavelo
