#pragma once

#include <QWidget>

class QLabel;

namespace armavelo {

// Borderless start-up picture with the "updating" label along its bottom edge.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    QLabel *lblAtualizando() const { return m_lblAtualizando; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_lblAtualizando;
};

} // namespace armavelo
