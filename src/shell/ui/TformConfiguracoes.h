#pragma once

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace armavelo {

class Session;
class WindowHost;
class SharedLists;

// "Configurações": the decimal places of prices, the copies of the exit protocol and the unit
// cost an imported NF-e gives, kept with the data (SettingsStore). The windows opened afterwards read the new decimal
// places.
class TformConfiguracoes : public QDialog
{
    Q_OBJECT
public:
    explicit TformConfiguracoes(WindowHost &host, QWidget *parent = nullptr);

public Q_SLOTS:
    void btGravarClick();

private:
    Session &m_dados;
    SharedLists &m_listas;
    QSpinBox *m_casasDecimais;
    QSpinBox *m_copias;
    QRadioButton *m_custoComAcrescimos;
    QRadioButton *m_custoPrecoDaNota;
};

} // namespace armavelo
