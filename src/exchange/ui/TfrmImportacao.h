#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace armavelo {

class Session;
class WindowHost;
class SharedLists;
class TableSource;

// "Importação de Dados da versão anterior": the folder of the previous edition, its BDArmavelo.mdb
// imported into the open database (PreviousEditionImport) with a progress panel ("Importando a
// tabela :", "Registro n de m"). "Cancelar" during the run stops it, with nothing imported.
class TfrmImportacao : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImportacao(WindowHost &host, QWidget *parent = nullptr);

    // Opens the previous edition's file; the default reads it with AccessFile. Tests hand a source
    // built in memory.
    using SourceOpener = std::function<std::unique_ptr<TableSource>(const QString &file, QString *error)>;
    void setSourceOpener(SourceOpener opener) { m_opener = std::move(opener); }
    bool emAndamento() const { return m_running; }

public Q_SLOTS:
    void btPastaClick();
    void btImportarClick();
    void btCancelarClick();

protected:
    void reject() override;

private:
    void atualizaBotao();
    bool progresso(const QString &tabela, qint64 registro, qint64 total);

    Session &m_dados;
    SharedLists &m_listas;
    SourceOpener m_opener;
    QLineEdit *m_pasta;
    QProgressBar *m_barra;
    QLabel *m_lblTabela;
    QLabel *m_lblProgresso;
    QPushButton *m_btImportar;
    QPushButton *m_btCancelar;
    bool m_running = false;
    bool m_cancel = false;
};

} // namespace armavelo
