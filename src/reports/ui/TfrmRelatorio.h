#pragma once

#include "reports/LastPrintoutMark.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSqlQuery;

namespace armavelo {
class LookupCombo;
class TDados;
} // namespace armavelo

namespace armavelo::reports {

class ReportDefinition;
class ReportDocument;

// The frame every report window shares: the four commands, the parameter controls and
// GeraRelatorio. A report window adds its query, its layout and its variables, nothing more.
class TfrmRelatorio : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString caption;
        QString proposedFileName;
        QString emptyMessage = QStringLiteral("Não foram movimentados Produtos no período indicado!");
        int heightWithCompany = 400;
        int heightWithoutCompany = 330;
        bool company = true;
        bool group = false;
        bool period = true;
        bool periodStartsEmpty = false;
        QStringList orderings; // captions, first one on: "Descrição", "Data", "Referência"
        bool product = false;
        bool productFollowsTyping = true;
        bool person = false;
    };

    // Search windows the parameters open with F2; each returns the chosen key as text, "" for none.
    struct Searches
    {
        std::function<QString()> empresa;
        std::function<QString()> produto;
        std::function<QString()> pessoa;
    };
    static Searches &searches();

    TfrmRelatorio(TDados &dados, const Options &options, QWidget *parent = nullptr);

    // 'I' printer, 'T' screen, 'A' spreadsheet file.
    void GeraRelatorio(QChar destino);

    // Parameters as the report reads them (null: nothing chosen).
    QVariant empresa() const;
    QVariant grupo() const;
    QVariant produto() const;
    QVariant pessoa() const;
    QDate inicio() const;
    QDate fim() const;
    QString ordem() const; // caption of the chosen ordering
    bool companyBoxShown() const { return m_companyShown; }

protected:
    // Step 1: the query's lines, joined with line breaks.
    virtual QString sql() const = 0;
    // Step 2: Ini, Fim, Emp and Grup as the controls give them; a report adds its own.
    virtual QVariantMap parametros() const;
    // Step 3: a report may walk the rows once (the last printout mark).
    virtual void aposAbrir(QSqlQuery &) {}
    // The layout of the report, with the title for the chosen period (step 5).
    virtual void defineLayout(ReportDefinition &report) = 0;
    // Step 7: whether frame lines are hidden in a spreadsheet file.
    virtual bool ocultaLinhasNoArquivo() const { return false; }
    // After the printer reports the printout done.
    virtual void impressaoConcluida() {}

    // After a confirmed paper printout ("Relatório impresso corretamente?"), moves the last
    // printout mark of the type to `ultimo`. Called from impressaoConcluida() by the report
    // that offers "Última Impressão".
    void MarcaUltimaImpressao(LastPrintoutMark::Tipo tipo, int ultimo);

    TDados &dados() { return m_dados; }
    const Options &options() const { return m_options; }

    QString periodoTexto() const;

private:
    void buildToolbar(QLayout *layout);
    void buildParameters(QLayout *layout);
    void chooseProductByReference(const QString &reference);

    TDados &m_dados;
    Options m_options;
    bool m_companyShown = false;
    bool m_askPrinter = true;
    LookupCombo *m_lcbEmpresa = nullptr;
    LookupCombo *m_lcbGrupo = nullptr;
    LookupCombo *m_lcbProduto = nullptr;
    LookupCombo *m_lcbPessoa = nullptr;
    QLineEdit *m_txtCodBarra = nullptr;
    QLineEdit *m_txtCod = nullptr;
    QDateEdit *m_inicio = nullptr;
    QDateEdit *m_fim = nullptr;
    QList<QRadioButton *> m_orderings;
};

} // namespace armavelo::reports
