/*
 * Shows a small borderless modal window while a TThreadInternet check runs, and ends it with the
 * check's answer. The check's finished signal and showEvent both lead to checaInternetFinished, so
 * an answer that arrived before the window was shown still closes it. The cancel link, handled
 * through an event filter, and Esc both cancel the check and reject.
 */
#include "TfrmVerificaInternet.h"

#include "update/TThreadInternet.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

namespace armavelo {

// Site is copied from the check once, at construction.
TfrmVerificaInternet::TfrmVerificaInternet(TThreadInternet *checaInternet, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Site(checaInternet->Site().toString()),
      checaInternet(checaInternet)
{
    setObjectName(QStringLiteral("frmVerificaInternet"));
    setModal(true);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(panel);
    auto *label = new QLabel(QStringLiteral("Verificando conectividade com o site..."), panel);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    // A busy bar stands in for the animated picture.
    auto *animation = new QProgressBar(panel);
    animation->setObjectName(QStringLiteral("Animate1"));
    // A range of 0 to 0 makes the bar show a busy indicator instead of a value.
    animation->setRange(0, 0);
    animation->setTextVisible(false);
    layout->addWidget(animation);
    m_lblCancela = new QLabel(QStringLiteral("Clique aqui  para cancelar verificação"), panel);
    m_lblCancela->setObjectName(QStringLiteral("lblCancela"));
    m_lblCancela->setTextFormat(Qt::PlainText);
    m_lblCancela->setCursor(Qt::PointingHandCursor);
    m_lblCancela->setStyleSheet(QStringLiteral("color: blue;"));
    m_lblCancela->installEventFilter(this);
    // The link stays hidden until showEvent finds the check still running.
    m_lblCancela->hide();
    layout->addWidget(m_lblCancela);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    setFixedWidth(320);

    connect(checaInternet, &TThreadInternet::finished, this, &TfrmVerificaInternet::checaInternetFinished);
}

void TfrmVerificaInternet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (checaInternet->isRunning())
        m_lblCancela->show();
    else
        // Answered before the window came up.
        checaInternetFinished(checaInternet->reached());
}

bool TfrmVerificaInternet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblCancela) {
        // The underline follows the pointer so the label looks like a link; a left-button release
        // counts as a click and is consumed.
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QFont font = m_lblCancela->font();
            font.setUnderline(event->type() == QEvent::Enter);
            m_lblCancela->setFont(font);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            lblCancelaClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmVerificaInternet::lblCancelaClick()
{
    // The check answers "not reached" at once, which closes the window.
    checaInternet->cancel();
    // isVisible stops a second done() when the cancel has already closed the window through
    // checaInternetFinished.
    if (isVisible())
        done(QDialog::Rejected);
}

void TfrmVerificaInternet::reject()
{
    lblCancelaClick();
}

void TfrmVerificaInternet::checaInternetFinished(bool reached)
{
    // Before the window is shown this does nothing; showEvent picks up the answer then.
    if (isVisible())
        done(reached ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace armavelo
