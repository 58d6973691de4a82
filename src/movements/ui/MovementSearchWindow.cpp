/*
 * Builds the movement search window's filters on top of SearchWindow: a person chooser, a document
 * field, a period of two date edits and a group of type options. filtros gathers them into a
 * MovementSearch. An empty date edit stands for an open end of the period; it is held as the
 * minimum date kSemData, and dateOf turns it into an invalid QDate. Each type option's button id
 * is its index in m_opcoes, which tipo() uses to map the checked button back to its code. The
 * period starts as the last thirty days.
 */
#include "MovementSearchWindow.h"

#include "app/DisplayFormat.h"
#include "app/Session.h"
#include "app/ui/GuardedCall.h"
#include "app/ui/KeyHandler.h"
#include "app/ui/LookupCombo.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WindowHost.h"
#include "registers/FieldFormat.h"
#include "registers/ui/TfrmPesqPessoas.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace armavelo {

namespace {

// The date edits show nothing at their minimum: an open end of the period.
const QDate kSemData(1899, 12, 30);

QDate dateOf(const QDateEdit *edit)
{
    // The minimum date shows as blank through its special value text, so it reads back as no date.
    return edit->date() == kSemData ? QDate() : edit->date();
}

} // namespace

MovementSearchWindow::MovementSearchWindow(WindowHost &host, const char *objectName, const QString &caption, int row,
                                           const char *partyName, const QString &partyLabel,
                                           const QString &documentLabel, const QList<TipoOpcao> &tipos,
                                           int tiposPorLinha, QWidget *parent)
    : SearchWindow(host, objectName, caption, parent), m_opcoes(tipos)
{
    SharedLists &listas = host.lists();
    // The shared person list is opened before the combo is built on it.
    guarded([&] { listas.abre(listas.qrPesqPessoas); });
    m_pessoa = new LookupCombo(listas.qrPesqPessoas, QStringLiteral("Pessoa_ID"), QStringLiteral("Nome"), this);
    m_pessoa->setObjectName(QString::fromLatin1(partyName));
    m_pessoa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pessoa->setMinimumContentsLength(20);
    // F2 is bound on both the combo and its popup view, so it opens the person search whether or
    // not the list is dropped down.
    for (QWidget *w : {static_cast<QWidget *>(m_pessoa), static_cast<QWidget *>(m_pessoa->view())})
        KeyHandler::on(w, Qt::Key_F2, [this] { pesquisaPessoa(); });
    KeyHandler::on(m_pessoa, Qt::Key_Delete, [this] { m_pessoa->clearChoice(); });
    m_rotuloPessoa = place(row, 0, partyLabel, m_pessoa);

    m_documento = new QLineEdit(this);
    m_documento->setObjectName(QStringLiteral("txtDocumento"));
    m_documento->setMaxLength(20);
    place(row, 1, documentLabel, m_documento);

    // periodo() creates m_de and m_ate, so it must run before setPeriodo below.
    place(row + 1, 0, QString(), periodo());

    auto *grupo = new QGroupBox(QStringLiteral("Tipo"), this);
    grupo->setObjectName(QStringLiteral("rgTipo"));
    auto *opcoes = new QGridLayout(grupo);
    m_tipos = new QButtonGroup(this);
    for (int id = 0; id < tipos.size(); ++id) {
        auto *option = new QRadioButton(tipos.at(id).caption, grupo);
        option->setObjectName(QString::fromLatin1(tipos.at(id).name));
        m_tipos->addButton(option, id);
        // The grid fills row by row: with five types at three per line, ids 0–2 sit on row 0 and
        // ids 3–4 on row 1, columns 0–1. tiposPorLinha must be positive.
        opcoes->addWidget(option, id / tiposPorLinha, id % tiposPorLinha);
    }
    place(row + 1, 1, QString(), grupo);

    const QDate hoje = QDate::currentDate();
    setPeriodo(hoje.addDays(-30), hoje);
    resize(760, 460);
}

QWidget *MovementSearchWindow::periodo()
{
    auto *grupo = new QGroupBox(QStringLiteral("Período"), this);
    grupo->setObjectName(QStringLiteral("gbPeriodo"));
    auto *layout = new QGridLayout(grupo);
    layout->addWidget(new QLabel(QStringLiteral("De"), grupo), 0, 0, Qt::AlignRight);
    layout->addWidget(data("txtDataIni", "Ini", m_de), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Até"), grupo), 1, 0, Qt::AlignRight);
    layout->addWidget(data("txtDataFim", "Fim", m_ate), 1, 1);
    return grupo;
}

QWidget *MovementSearchWindow::data(const char *name, const char *suffix, QDateEdit *&edit)
{
    auto *box = new QWidget(this);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // edit refers to the caller's member, so this assignment fills m_de or m_ate.
    edit = new QDateEdit(box);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setMinimumDate(kSemData);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setCalendarPopup(true);
    layout->addWidget(edit, 1);
    QDateEdit *target = edit;
    const auto button = [&](const char *prefix, const QString &caption, std::function<QDate()> value) {
        auto *b = new QToolButton(box);
        // Names join prefix and suffix, e.g. btHojeIni or btLimparFim.
        b->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(suffix));
        b->setText(caption);
        // The buttons take no focus, so clicking one leaves the focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, target, [target, value] { target->setDate(value()); });
        layout->addWidget(b);
    };
    button("btHoje", QStringLiteral("Hoje"), [] { return QDate::currentDate(); });
    // Limpar sets the minimum date, which shows blank and reads back as no date.
    button("btLimpar", QStringLiteral("Limpar"), [] { return kSemData; });
    return box;
}

QList<RecordTableModel::Column> MovementSearchWindow::colunasDoMomento()
{
    return {{QStringLiteral("Data"), QStringLiteral("Data "), [](const QVariant &v) { return FieldFormat::date(v); }},
            {QStringLiteral("Hora"), QStringLiteral("Hora"),
             [](const QVariant &v) { return DisplayFormat::format(v, QStringLiteral("hh:mm")); }},
            {QStringLiteral("Tipo"), QStringLiteral("Tipo"), {}, Qt::AlignCenter}};
}

QDate MovementSearchWindow::de() const
{
    return dateOf(m_de);
}

QDate MovementSearchWindow::ate() const
{
    return dateOf(m_ate);
}

void MovementSearchWindow::setPeriodo(const QDate &de, const QDate &ate)
{
    // An invalid date is stored as kSemData, the blank open end.
    m_de->setDate(de.isValid() ? de : kSemData);
    m_ate->setDate(ate.isValid() ? ate : kSemData);
}

QString MovementSearchWindow::tipo() const
{
    const int id = m_tipos->checkedId();
    // checkedId() is -1 while no option is checked, which gives an empty type; otherwise the id
    // indexes m_opcoes as assigned in the constructor.
    return id < 0 ? QString() : m_opcoes.at(id).codigo;
}

MovementSearch MovementSearchWindow::filtros() const
{
    MovementSearch search;
    search.de = de();
    search.ate = ate();
    search.tipo = tipo();
    const QVariant pessoa = m_pessoa->key();
    // The person filter is set only when a person is chosen.
    if (!pessoa.isNull())
        search.pessoa = pessoa.toLongLong();
    // The document text is passed as typed, without trimming.
    search.documento = m_documento->text();
    return search;
}

std::optional<qint64> MovementSearchWindow::escolheEm(const QString &windowClass,
                                                      const std::function<ChoiceDialog *()> &create)
{
    const std::optional<SearchChoice> chosen = host().escolhe(windowClass, create);
    // Only the chosen key is kept; no choice gives nothing.
    return chosen ? std::optional<qint64>(chosen->key) : std::nullopt;
}

void MovementSearchWindow::pesquisaPessoa()
{
    // The popup is closed first, since F2 may come from its open list.
    m_pessoa->hidePopup();
    const std::optional<qint64> chosen = escolheEm(QStringLiteral("TfrmPesqPessoas"), [this] {
        auto *search = new TfrmPesqPessoas(host());
        // preparaPesquisaPessoas adjusts the search before its first run.
        preparaPesquisaPessoas(search);
        search->pesquisa();
        return search;
    });
    if (chosen)
        m_pessoa->setKey(*chosen);
}

} // namespace armavelo
