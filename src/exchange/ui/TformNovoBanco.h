#pragma once

#include <QDialog>

class QLineEdit;

namespace armavelo {

// Creates a new database: its folder ("Dados" beside the program by default) and the first user.
class TformNovoBanco : public QDialog
{
    Q_OBJECT
public:
    explicit TformNovoBanco(QWidget *parent = nullptr);
    QString pasta() const;

public Q_SLOTS:
    void btCriarClick();

private:
    QLineEdit *m_pasta;
    QLineEdit *m_usuario;
    QLineEdit *m_senha;
    QLineEdit *m_confirma;
};

} // namespace armavelo
