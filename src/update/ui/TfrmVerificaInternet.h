#pragma once

#include <QDialog>

class QLabel;

namespace armavelo {

class TThreadInternet;

// The small borderless window shown while the connectivity check runs. It closes with Accepted
// when the server was reached and Rejected when not; its link cancels the check at once.
class TfrmVerificaInternet : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVerificaInternet(TThreadInternet *checaInternet, QWidget *parent = nullptr);

    QString Site;
    TThreadInternet *const checaInternet;

    QLabel *lblCancela() const { return m_lblCancela; }
    void lblCancelaClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Esc cancels like the link.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checaInternetFinished(bool reached);

    QLabel *m_lblCancela;
};

} // namespace armavelo
