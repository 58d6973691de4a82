#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QProgressBar;
class QAction;

namespace armavelo {

class Session;
class WindowHost;
class SharedLists;

// "Backup e Restauração": copies the database into Armavelo.bkp in a folder of choice (a
// consistent snapshot, safe while the program has the database open), offers to e-mail the
// container to support, and restores a container over the database through the checked path of
// DatabaseBackup (the database it replaces kept as Dados.anterior.mdb). The container's progress
// and its question for the next volume are this window's handlers; the core asks nothing. Around a
// restore the host closes its windows first and reads the user's rights again after.
class TfrmBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBackup(WindowHost &host, QWidget *parent = nullptr);

    // Hands the container to the mail program, asking while it cannot be found.
    void EnviaBackup(const QString &container);

public Q_SLOTS:
    void btCopiaClick();
    void btRestauraClick();

private:
    void progresso(const QString &fileName, int percent);
    bool proximoDisco(int disk, const QString &volume);
    void reabreDados();
    void ocupado(bool busy);

    WindowHost &m_host;
    Session &m_dados;
    SharedLists &m_listas;
    QProgressBar *m_pbCopia;
    QLabel *m_lblArquivo;
    QList<QAction *> m_commands; // Copia, Restaura, Fechar
};

} // namespace armavelo
