/*
 * Draws the fixed-size, frameless splash screen. paintEvent paints the background gradient, the
 * program name and the version line. A bold label that says an update is running is laid out at
 * the bottom and starts hidden.
 */
#include "TfrmSplash.h"

#include "app/ProgramInfo.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace armavelo {

TfrmSplash::TfrmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // With a fixed size, rect() is known in the constructor, so the window can be centred before
    // it is shown.
    setFixedSize(498, 292);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    m_lblAtualizando = new QLabel(QStringLiteral("Atualizando... Isto pode demorar alguns minutos..."), this);
    m_lblAtualizando->setObjectName(QStringLiteral("lblAtualizando"));
    m_lblAtualizando->setAlignment(Qt::AlignCenter);
    m_lblAtualizando->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_lblAtualizando->hide();
    layout->addWidget(m_lblAtualizando);
    // The window is centred only when a screen is known. On a 1920x1080 screen the center is
    // (960,540) and rect's center is (248,145), so the window moves to (712,395).
    if (QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TfrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0x12, 0x3f, 0x6e));
    gradient.setColorAt(1, QColor(0x2b, 0x8a, 0x78));
    p.fillRect(rect(), gradient);
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(34);
    title.setBold(true);
    p.setFont(title);
    p.drawText(rect().adjusted(0, -40, 0, -40), Qt::AlignCenter, QStringLiteral("Armavelo"));
    QFont sub = font();
    sub.setPointSize(11);
    p.setFont(sub);
    // The version text comes from ProgramInfo::fileVersion on every paint.
    p.drawText(rect().adjusted(0, 40, 0, 40), Qt::AlignCenter,
               QStringLiteral("Controle de estoque — versão %1").arg(ProgramInfo::fileVersion()));
}

} // namespace armavelo
