/*
 * Gives each register window its common body: a toolbar built from the command table, and a panel
 * of labelled controls laid out in pairs on a grid. It also holds the command handlers that drive
 * the RegisterDataset the window owns. The add* helpers create, place and bind controls through
 * FieldBinder, and dataset signals re-run aplicaRegra and depoisDeMover so the buttons and fields
 * follow the state and the current row. Saving and deleting run under an AuditOrigin and report
 * FieldError and DatabaseError in dialogs. Printing and deletion can be replaced per window class
 * through handler tables shared by the whole process.
 */
#include "RegisterWindow.h"

#include "FieldBinder.h"
#include "app/AuditOrigin.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/Transaction.h"
#include "app/ui/AuditHistoryWindow.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldError.h"
#include "registers/RegisterDataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace armavelo {

namespace {

// Function-local static tables, created on first use and shared by all windows. They are keyed by
// window class, and a second registration for the same class replaces the first.
QHash<QString, RegisterWindow::PrintHandler> &printHandlers()
{
    static QHash<QString, RegisterWindow::PrintHandler> handlers;
    return handlers;
}

QHash<QString, RegisterWindow::DeleteHandler> &deleteHandlers()
{
    static QHash<QString, RegisterWindow::DeleteHandler> handlers;
    return handlers;
}

} // namespace

// The dataset lives as long as the window through the unique_ptr; the binder, panel and layouts
// belong to their Qt parents.
RegisterWindow::RegisterWindow(WindowHost &host, const QString &windowClass, RegisterDefinition definition,
                               const QList<CommandButton> &commands, QWidget *parent)
    : RecordWindow(parent), m_host(host), m_windowClass(windowClass),
      m_dataset(std::make_unique<RegisterDataset>(host.session().Conexao, std::move(definition))),
      m_binder(new FieldBinder(*m_dataset, this)), m_panel(new QWidget(this)), m_grid(new QGridLayout(m_panel)),
      m_body(new QVBoxLayout(this))
{
    QToolBar *toolbar = barraDeComandos(commands);
    // Only the products register gets the history button, chosen by table name.
    if (m_dataset->definition().table == QLatin1String("Produtos")) {
        AuditHistoryWindow::addButton(toolbar, [this] {
            // Without rows, or on a row that has no key yet (a product not saved), there is no
            // history to show.
            if (m_dataset->isEmpty() || m_dataset->key().isNull())
                return;
            AuditHistoryWindow::mostra(this, dados().Conexao, AuditHistory::Subject::Produto, m_dataset->key().toInt());
        });
    }
    m_panel->setObjectName(QStringLiteral("pnlCampos"));
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setVerticalSpacing(4);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(2);
    m_body->addWidget(toolbar);
    m_body->addWidget(m_panel);

    // A state change and a move both re-apply the rules and the per-window hook, so buttons and
    // fields follow append, cancel and navigation.
    connect(m_dataset.get(), &RegisterDataset::stateChanged, this, [this] {
        aplicaRegra();
        depoisDeMover();
    });
    connect(m_dataset.get(), &RegisterDataset::scrolled, this, [this] {
        aplicaRegra();
        depoisDeMover();
    });
    // Applied once here so the toolbar is correct before open() runs or any signal arrives.
    aplicaRegra();
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::setPrintHandler(const QString &windowClass, PrintHandler handler)
{
    printHandlers().insert(windowClass, std::move(handler));
}

void RegisterWindow::setDeleteHandler(const QString &windowClass, DeleteHandler handler)
{
    deleteHandlers().insert(windowClass, std::move(handler));
}

Session &RegisterWindow::dados() const
{
    return m_host.session();
}

SharedLists &RegisterWindow::listas() const
{
    return m_host.lists();
}

void RegisterWindow::abre()
{
    trata([this] { m_dataset->open(); });
}

CommandSituation RegisterWindow::situacao() const
{
    // The toolbar rules read the state, the row count and the position at either end from this.
    return {m_dataset->state(), m_dataset->rowCount(), m_dataset->atFirst(), m_dataset->atLast()};
}

void RegisterWindow::habilitaCampos(bool editando)
{
    m_panel->setEnabled(editando);
}

void RegisterWindow::atualizaListas()
{
    trata([this] { listas().atualizaListas(); });
}

void RegisterWindow::novo()
{
    // When append() fails, neither the defaults hook nor the focus change runs.
    if (!trata([this] { m_dataset->append(); }))
        return;
    depoisDeIncluir();
    if (focoInicial())
        focoInicial()->setFocus();
}

void RegisterWindow::alterar()
{
    m_dataset->edit();
    if (focoInicial())
        focoInicial()->setFocus();
}

void RegisterWindow::cancelar()
{
    m_dataset->cancel();
}

void RegisterWindow::primeiro()
{
    m_dataset->first();
}

void RegisterWindow::anterior()
{
    m_dataset->prior();
}

void RegisterWindow::proximo()
{
    m_dataset->next();
}

void RegisterWindow::ultimo()
{
    m_dataset->last();
}

void RegisterWindow::excluir()
{
    // Deletion happens only while browsing and only when there is a current row.
    if (m_dataset->isEditing() || m_dataset->isEmpty())
        return;
    const RegisterDefinition &d = m_dataset->definition();
    // For a product whose Descricao is "Parafuso" the question reads "Confirma exclusão de
    // Parafuso?".
    const QString text =
        QStringLiteral("Confirma exclusão de ") + m_dataset->value(d.descriptionColumn).toString() + QLatin1Char('?');
    if (!DialogService::instance().question(d.deleteCaption, text, false))
        return;
    // The deletion and what follows from it (a company's products recomputed) are one change.
    const AuditOrigin origem(dados().Conexao, windowTitle() + QStringLiteral(" (janela)"));
    // removed separates failures before the row was deleted, where the register's refusal text
    // fits, from failures in what followed the deletion.
    bool removed = false;
    const auto remove = [&] {
        m_dataset->remove();
        removed = true;
    };
    try {
        // A class with a delete handler manages the transaction and calls remove at its own point.
        // Otherwise the deletion runs alone in a transaction, committed only if remove() returns.
        if (const DeleteHandler handler = deleteHandlers().value(m_windowClass)) {
            handler(dados().Conexao, m_dataset->key(), remove);
        } else {
            Transaction transaction(dados().Conexao);
            remove();
            transaction.commit();
        }
    } catch (const DatabaseError &e) {
        // A refusal of the row itself shows the register's own text when it has one. Otherwise, or
        // when the failure came later, the engine's message is shown.
        if (!removed && !d.deleteRefused.isEmpty()) {
            DialogService::instance().error(d.deleteCaption, d.deleteRefused);
            return;
        }
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        if (!removed)
            return;
        // The row was read away before what followed it failed and rolled it back.
        m_dataset->refresh(m_dataset->key());
    }
    // Reached after success and after a later failure that re-read the rows, so the shared lists
    // follow in both cases.
    atualizaListas();
}

bool RegisterWindow::gravar()
{
    // Returns false without storing anything unless a row is being edited or inserted.
    if (!m_dataset->isEditing())
        return false;
    try {
        // antesDeGravar may refuse or throw a FieldError, which is reported like the dataset's
        // own.
        if (!antesDeGravar())
            return false;
        // The origin lives until the end of the try block, so it covers the post.
        const AuditOrigin origem(dados().Conexao, windowTitle() + QStringLiteral(" (janela)"));
        m_dataset->post();
    } catch (const FieldError &e) {
        DialogService::instance().warning(QStringLiteral("Atenção"), e.message());
        // Focus moves to the control of the named column when one is bound; otherwise only the
        // message appears.
        if (QWidget *field = m_binder->widgetFor(e.column()))
            field->setFocus();
        return false;
    } catch (const DatabaseError &e) {
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        return false;
    }
    // The shared lists are read again only after a row is stored, so lookups elsewhere see it.
    atualizaListas();
    return true;
}

void RegisterWindow::procura()
{
    QVariant key;
    if (!trata([&] { key = procurar(); }))
        return;
    // A null or empty key means no choice was made. Otherwise the key is located as a 64-bit
    // integer, and when no row has it the current row stays.
    if (!key.isNull() && !key.toString().isEmpty())
        m_dataset->locateKey(key.toLongLong());
}

QVariant RegisterWindow::escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create)
{
    const std::optional<SearchChoice> chosen = m_host.escolhe(windowClass, create);
    // A declined choice gives a null QVariant, which procura treats as no selection.
    return chosen ? QVariant(chosen->key) : QVariant();
}

void RegisterWindow::imprime(bool preview)
{
    // A class with no registered handler gets a notice that printing is not available.
    const auto handler = printHandlers().value(m_windowClass);
    if (handler) {
        handler(*this, preview);
        return;
    }
    DialogService::instance().information(windowTitle(),
                                          QStringLiteral("Esta função ainda não está disponível nesta versão."));
}

bool RegisterWindow::fechaEmEdicao()
{
    // Registers that refuse keep the window open with a warning; the others discard the pending
    // change and let it close.
    if (m_dataset->definition().refusesToCloseWhileEditing) {
        DialogService::instance().warning(QStringLiteral("Atenção"),
                                          QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
        return false;
    }
    m_dataset->cancel();
    return true;
}

QLabel *RegisterWindow::label(const QString &text)
{
    auto *l = new QLabel(text, m_panel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Each pair takes two grid columns, the label and then the control. Pair 1 puts its label in
// column 2 and its control from column 3. A span of 2 stretches the control over 3 columns,
// covering the next pair's label and control.
void RegisterWindow::place(int row, int pair, const QString &text, QWidget *control, int span)
{
    // An empty text, as for a check box or a column without a label, leaves the label cell empty.
    if (!text.isEmpty())
        m_grid->addWidget(label(text), row, pair * 2);
    m_grid->addWidget(control, row, pair * 2 + 1, 1, span * 2 - 1);
}

// Each add* helper names the control, places it with its column's label and binds it; binding
// shows the current value at once.
QLineEdit *RegisterWindow::addText(int row, int pair, const char *name, const QString &column, int span)
{
    auto *edit = new QLineEdit(m_panel);
    edit->setObjectName(QString::fromLatin1(name));
    place(row, pair, m_dataset->definition().label(column), edit, span);
    m_binder->text(edit, column);
    return edit;
}

QLineEdit *RegisterWindow::addNumber(int row, int pair, const char *name, const QString &column,
                                     std::function<QString(const QVariant &)> format, int span)
{
    auto *edit = new QLineEdit(m_panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    place(row, pair, m_dataset->definition().label(column), edit, span);
    m_binder->number(edit, column, std::move(format));
    return edit;
}

QLineEdit *RegisterWindow::addDate(int row, int pair, const char *name, const QString &column)
{
    auto *edit = new QLineEdit(m_panel);
    edit->setObjectName(QString::fromLatin1(name));
    place(row, pair, m_dataset->definition().label(column), edit);
    m_binder->date(edit, column);
    return edit;
}

QLineEdit *RegisterWindow::addMasked(int row, int pair, const char *name, const QString &column, const QString &mask)
{
    auto *edit = new QLineEdit(m_panel);
    edit->setObjectName(QString::fromLatin1(name));
    place(row, pair, m_dataset->definition().label(column), edit);
    m_binder->masked(edit, column, mask);
    return edit;
}

QLineEdit *RegisterWindow::addPhone(int row, int pair, const char *name, const QString &column)
{
    auto *edit = new QLineEdit(m_panel);
    edit->setObjectName(QString::fromLatin1(name));
    place(row, pair, m_dataset->definition().label(column), edit);
    m_binder->phone(edit, column);
    return edit;
}

QCheckBox *RegisterWindow::addCheck(int row, int pair, const char *name, const QString &column, const QString &caption)
{
    auto *box = new QCheckBox(caption, m_panel);
    box->setObjectName(QString::fromLatin1(name));
    // The caption sits on the box itself, so no label goes beside it.
    place(row, pair, QString(), box);
    m_binder->check(box, column);
    return box;
}

LookupCombo *RegisterWindow::addLookup(int row, int pair, const char *name, const QString &column, QSqlQueryModel *list,
                                       const QString &keyField, const QString &displayField, int span)
{
    // The shared list is opened before the combo reads it; if opening fails, the failure is
    // reported and the combo is still built.
    trata([&] { listas().abre(list); });
    auto *combo = new LookupCombo(list, keyField, displayField, m_panel);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(16);
    // Sizing by contents would measure every row (5,571 cities).
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    place(row, pair, m_dataset->definition().label(column), combo, span);
    m_binder->lookup(combo, column);
    return combo;
}

} // namespace armavelo
