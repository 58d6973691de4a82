#include "RegisterWindow.h"

#include "FieldBinder.h"
#include "app/DialogService.h"
#include "app/Session.h"
#include "app/Transaction.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldError.h"
#include "registers/RegisterDataset.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <optional>

namespace armavelo {

namespace {

QHash<QString, RegisterWindow::PrintHandler> &printHandlers()
{
    static QHash<QString, RegisterWindow::PrintHandler> handlers;
    return handlers;
}

} // namespace

RegisterWindow::RegisterWindow(WindowHost &host, const QString &windowClass, RegisterDefinition definition,
                               const QList<CommandButton> &commands, QWidget *parent)
    : QWidget(parent), m_host(host), m_windowClass(windowClass),
      m_dataset(std::make_unique<RegisterDataset>(host.session().Conexao, std::move(definition))),
      m_binder(new FieldBinder(*m_dataset, this)), m_panel(new QWidget(this)), m_grid(new QGridLayout(m_panel)),
      m_body(new QVBoxLayout(this))
{
    QToolBar *toolbar = CommandToolbar::build(
        this, commands,
        [this](RegisterCommand command) {
            switch (command) {
            case RegisterCommand::Novo:
                novo();
                break;
            case RegisterCommand::Alterar:
                alterar();
                break;
            case RegisterCommand::Excluir:
                excluir();
                break;
            case RegisterCommand::Procurar:
                procura();
                break;
            case RegisterCommand::Imprimir:
                imprimirClick();
                break;
            case RegisterCommand::Visualizar:
                imprime(true);
                break;
            case RegisterCommand::Gravar:
                gravar();
                break;
            case RegisterCommand::Cancelar:
                cancelar();
                break;
            case RegisterCommand::Primeiro:
                m_dataset->first();
                break;
            case RegisterCommand::Anterior:
                m_dataset->prior();
                break;
            case RegisterCommand::Proximo:
                m_dataset->next();
                break;
            case RegisterCommand::Ultimo:
                m_dataset->last();
                break;
            case RegisterCommand::Sair:
                fecha();
                break;
            }
        },
        m_commands);
    m_panel->setObjectName(QStringLiteral("pnlCampos"));
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setVerticalSpacing(4);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(2);
    m_body->addWidget(toolbar);
    m_body->addWidget(m_panel);

    connect(m_dataset.get(), &RegisterDataset::stateChanged, this, [this] {
        aplicaRegra();
        depoisDeMover();
    });
    connect(m_dataset.get(), &RegisterDataset::scrolled, this, [this] {
        aplicaRegra();
        depoisDeMover();
    });
    aplicaRegra();
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::setPrintHandler(const QString &windowClass, PrintHandler handler)
{
    printHandlers().insert(windowClass, std::move(handler));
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

bool RegisterWindow::trata(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const DatabaseError &e) {
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        return false;
    }
}

void RegisterWindow::aplicaRegra()
{
    const RegisterSituation situation{m_dataset->state(), m_dataset->rowCount(), m_dataset->atFirst(),
                                      m_dataset->atLast()};
    for (auto it = m_commands.constBegin(); it != m_commands.constEnd(); ++it)
        it.value()->setEnabled(RegisterCommandRule::enabled(it.key(), situation));
    m_panel->setEnabled(RegisterCommandRule::panelEnabled(situation));
}

void RegisterWindow::atualizaListas()
{
    trata([this] { listas().atualizaListas(); });
}

void RegisterWindow::novo()
{
    if (!trata([this] { m_dataset->append(); }))
        return;
    depoisDeIncluir();
    if (m_firstField)
        m_firstField->setFocus();
}

void RegisterWindow::alterar()
{
    m_dataset->edit();
    if (m_firstField)
        m_firstField->setFocus();
}

void RegisterWindow::cancelar()
{
    m_dataset->cancel();
}

void RegisterWindow::excluir()
{
    if (m_dataset->isEditing() || m_dataset->isEmpty())
        return;
    const RegisterDefinition &d = m_dataset->definition();
    const QString text =
        QStringLiteral("Confirma exclusão de ") + m_dataset->value(d.descriptionColumn).toString() + QLatin1Char('?');
    if (!DialogService::instance().question(d.deleteCaption, text, false))
        return;
    // The deletion and what follows from it (a company's products recomputed) are one change.
    std::optional<Transaction> transaction;
    try {
        transaction.emplace(dados().Conexao);
        antesDeExcluir();
        m_dataset->remove();
    } catch (const DatabaseError &e) {
        transaction.reset();
        if (d.deleteRefused.isEmpty())
            DialogService::instance().error(QStringLiteral("Erro"), e.message());
        else
            DialogService::instance().error(d.deleteCaption, d.deleteRefused);
        return;
    }
    try {
        depoisDeExcluir();
        transaction->commit();
    } catch (const DatabaseError &e) {
        transaction.reset();
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        m_dataset->refresh(m_dataset->key());
    }
    atualizaListas();
}

bool RegisterWindow::gravar()
{
    if (!m_dataset->isEditing())
        return false;
    try {
        if (!antesDeGravar())
            return false;
        m_dataset->post();
    } catch (const FieldError &e) {
        DialogService::instance().warning(QStringLiteral("Atenção"), e.message());
        if (QWidget *field = m_binder->widgetFor(e.column()))
            field->setFocus();
        return false;
    } catch (const DatabaseError &e) {
        DialogService::instance().error(QStringLiteral("Erro"), e.message());
        return false;
    }
    atualizaListas();
    return true;
}

void RegisterWindow::procura()
{
    QVariant key;
    if (!trata([&] { key = procurar(); }))
        return;
    if (!key.isNull() && !key.toString().isEmpty())
        m_dataset->locateKey(key.toLongLong());
}

QVariant RegisterWindow::escolheEm(const QString &windowClass, const std::function<ChoiceDialog *()> &create)
{
    const std::optional<SearchChoice> chosen = m_host.escolhe(windowClass, create);
    return chosen ? QVariant(chosen->key) : QVariant();
}

void RegisterWindow::imprime(bool preview)
{
    const auto handler = printHandlers().value(m_windowClass);
    if (handler) {
        handler(*this, preview);
        return;
    }
    DialogService::instance().information(windowTitle(),
                                          QStringLiteral("Esta função ainda não está disponível nesta versão."));
}

void RegisterWindow::fecha()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void RegisterWindow::closeEvent(QCloseEvent *event)
{
    if (m_dataset->isEditing()) {
        if (m_dataset->definition().refusesToCloseWhileEditing) {
            DialogService::instance().warning(QStringLiteral("Atenção"),
                                              QStringLiteral("É necessário salvar o cadastro antes de fechar!!"));
            event->ignore();
            return;
        }
        m_dataset->cancel();
    }
    event->accept();
}

void RegisterWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Opens at the top left of the main window's client area.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    const QSize wanted(sizeHint().width(), m_height > 0 ? m_height : sizeHint().height());
    if (sub) {
        // A click on a command must leave the focus in the field, as the command buttons take none.
        sub->setFocusPolicy(Qt::NoFocus);
        const QSize frame = sub->size() - size();
        sub->resize(wanted + frame);
        sub->move(0, 0);
    } else {
        resize(wanted);
    }
}

QLabel *RegisterWindow::label(const QString &text)
{
    auto *l = new QLabel(text, m_panel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void RegisterWindow::place(int row, int pair, const QString &text, QWidget *control, int span)
{
    if (!text.isEmpty())
        m_grid->addWidget(label(text), row, pair * 2);
    m_grid->addWidget(control, row, pair * 2 + 1, 1, span * 2 - 1);
}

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
    place(row, pair, QString(), box);
    m_binder->check(box, column);
    return box;
}

LookupCombo *RegisterWindow::addLookup(int row, int pair, const char *name, const QString &column, QSqlQueryModel *list,
                                       const QString &keyField, const QString &displayField, int span)
{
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

void RegisterWindow::setOrdemCampos(const QList<QWidget *> &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        QWidget *field = fields.at(i);
        if (i + 1 < fields.size()) {
            QWidget *nextField = fields.at(i + 1);
            // As Tab does: a plain field's text is selected, a masked one starts at its first blank.
            KeyHandler::on(field, Qt::Key_Return, [nextField] { nextField->setFocus(Qt::TabFocusReason); });
        } else {
            KeyHandler::on(field, Qt::Key_Return, [this] { gravar(); });
        }
        if (i > 0) {
            QWidget *previousField = fields.at(i - 1);
            KeyHandler::on(field, Qt::Key_Up, [previousField] { previousField->setFocus(Qt::BacktabFocusReason); });
        }
    }
}

void RegisterWindow::aoSair(QWidget *field, std::function<void()> check)
{
    m_leaveChecks.insert(field, std::move(check));
    field->installEventFilter(this);
}

void RegisterWindow::abreAoEntrar(QComboBox *combo)
{
    m_dropOnFocus << combo;
    combo->installEventFilter(this);
}

bool RegisterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_leaveChecks.contains(watched)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of this window leaves the field: another window, a message
        // box or a pop-up taking the focus does not.
        QWidget *now = QApplication::focusWidget();
        const bool inside = now && now != watched && isAncestorOf(now);
        if (inside && reason != Qt::PopupFocusReason && m_dataset->isEditing()) {
            const auto check = m_leaveChecks.value(watched);
            trata(check);
        }
    } else if (event->type() == QEvent::FocusIn && m_dropOnFocus.contains(watched)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            auto *combo = static_cast<QComboBox *>(watched);
            QTimer::singleShot(0, combo, [combo] {
                if (combo->hasFocus() && combo->isEnabled())
                    combo->showPopup();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace armavelo
