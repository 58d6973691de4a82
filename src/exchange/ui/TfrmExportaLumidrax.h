#pragma once

#include <QWidget>

class QDateEdit;

namespace armavelo {

class LookupCombo;
class Session;
class SharedLists;
class WindowHost;

// "Exportação - Lumidrax": writes a company's stock position at a date as the inventory file the
// accounting program imports (LumidraxInventory, LumidraxFile). Products with negative stock are
// listed before writing, since the file carries no sign, and the operator decides whether to go on.
class TfrmExportaLumidrax : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmExportaLumidrax(WindowHost &host, QWidget *parent = nullptr);

    QDateEdit *txtData() const { return m_txtData; }
    LookupCombo *lcbEmpresa() const { return m_lcbEmpresa; }

public Q_SLOTS:
    void btnGerarClick();
    void btnSairClick();
    void pesquisaEmpresa();

private:
    WindowHost &m_host;
    Session &m_dados;
    SharedLists &m_listas;
    QDateEdit *m_txtData;
    LookupCombo *m_lcbEmpresa;
};

} // namespace armavelo
