#pragma once

#include <QDialog>

class QSpinBox;

namespace armavelo {

class TDados;

// "Configurações": the decimal places of prices and the copies of the exit protocol, kept with
// the data (SettingsStore). The windows opened afterwards read the new decimal places.
class TformConfiguracoes : public QDialog
{
    Q_OBJECT
public:
    explicit TformConfiguracoes(TDados &dados, QWidget *parent = nullptr);

public Q_SLOTS:
    void btGravarClick();

private:
    TDados &m_dados;
    QSpinBox *m_casasDecimais;
    QSpinBox *m_copias;
};

} // namespace armavelo
