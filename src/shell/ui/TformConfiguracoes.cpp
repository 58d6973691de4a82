/*
 * Dialog that edits the settings kept with the data, through SettingsStore. The constructor builds
 * a toolbar with Gravar and Cancelar, two spin boxes whose ranges are the store's own limits, and
 * two radio buttons for the NF-e unit cost, then loads the stored values into them. btGravarClick
 * stores the values, reads the shared header lists again on success and closes the dialog; a
 * refused value or a failed call keeps it open.
 */
#include "TformConfiguracoes.h"

#include "app/DialogService.h"
#include "app/Session.h"
#include "app/ui/CommandMnemonics.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "shell/SettingsStore.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace armavelo {

TformConfiguracoes::TformConfiguracoes(WindowHost &host, QWidget *parent)
    : QDialog(parent), m_dados(host.session()), m_listas(host.lists())
{
    setObjectName(QStringLiteral("formConfiguracoes"));
    setWindowTitle(QStringLiteral("Configurações"));
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The action and the button that CommandMnemonics::addButton returns get the same object name.
    auto command = [this, toolbar](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *action = new QAction(style()->standardIcon(icon), caption, toolbar);
        action->setObjectName(QString::fromLatin1(name));
        CommandMnemonics::addButton(toolbar, action)->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QAction *gravar = command("btGravar", QStringLiteral("&Gravar"), QStyle::SP_DialogSaveButton);
    QAction *cancelar = command("btCancelar", QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton);
    layout->addWidget(toolbar);

    auto *grid = new QGridLayout;
    auto spin = [this](const char *name, int low, int high) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        // The range is SettingsStore's own, so the values this dialog sends stay inside what grava
        // accepts.
        s->setRange(low, high);
        // One digit, never left empty: a cleared field goes back to its value.
        s->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
        return s;
    };
    m_casasDecimais = spin("spnCasasDecimais", SettingsStore::minCasas, SettingsStore::maxCasas);
    m_copias = spin("spnCopias", SettingsStore::minCopias, SettingsStore::maxCopias);
    grid->addWidget(new QLabel(QStringLiteral("Casas decimais "), this), 0, 0);
    grid->addWidget(m_casasDecimais, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cópias por folha do \"Formulário de Saída\""), this), 1, 0);
    grid->addWidget(m_copias, 1, 1);
    layout->addLayout(grid);

    auto *custo = new QGroupBox(QStringLiteral("Custo unitário das NF-e importadas"), this);
    auto *custoLayout = new QVBoxLayout(custo);
    m_custoComAcrescimos =
        new QRadioButton(QStringLiteral("Com frete, seguro, outras despesas, IPI e ICMS-ST, menos o desconto"), custo);
    m_custoComAcrescimos->setObjectName(QStringLiteral("rbCustoComAcrescimos"));
    m_custoPrecoDaNota = new QRadioButton(QStringLiteral("Só o preço unitário da nota"), custo);
    m_custoPrecoDaNota->setObjectName(QStringLiteral("rbCustoPrecoDaNota"));
    custoLayout->addWidget(m_custoComAcrescimos);
    custoLayout->addWidget(m_custoPrecoDaNota);
    layout->addWidget(custo);

    // When the read does not complete, each spin box keeps its range minimum and neither radio
    // button is checked.
    guarded([this] {
        const SettingsStore::Values values = SettingsStore(m_dados.Conexao).le();
        m_casasDecimais->setValue(values.casasDecimais);
        m_copias->setValue(values.copiasProtocolo);
        (values.custoPrecoDaNota ? m_custoPrecoDaNota : m_custoComAcrescimos)->setChecked(true);
    });
    connect(gravar, &QAction::triggered, this, &TformConfiguracoes::btGravarClick);
    connect(cancelar, &QAction::triggered, this, &QDialog::reject);
    CommandMnemonics::install(this, {gravar, cancelar});
    // Enter moves to the next field and saves from the last one.
    KeyHandler::on(m_casasDecimais, Qt::Key_Return, [this] { m_copias->setFocus(Qt::TabFocusReason); });
    KeyHandler::on(m_copias, Qt::Key_Return, [this] { btGravarClick(); });
    m_casasDecimais->setFocus();
}

void TformConfiguracoes::btGravarClick()
{
    QString problem;
    // When guarded reports that the call did not complete, nothing more is done here and the
    // dialog stays open.
    if (!guarded([&] {
            // The braces follow the order of SettingsStore::Values' members: decimal places,
            // copies, then whether the note's unit price alone is the cost.
            problem = SettingsStore(m_dados.Conexao)
                          .grava({m_casasDecimais->value(), m_copias->value(), m_custoPrecoDaNota->isChecked()});
            // The windows opened from now on read the new value through the shared lists.
            if (problem.isEmpty())
                m_listas.abreCabecalho();
        }))
        return;
    // A non-empty text is grava's refusal: the user is warned and the dialog stays open so the
    // value can be corrected.
    if (!problem.isEmpty()) {
        DialogService::instance().warning(QStringLiteral("Atenção"), problem);
        return;
    }
    accept();
}

} // namespace armavelo
