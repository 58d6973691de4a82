/*
 * Carries out the start-up steps with windows. Each step backed by a callback does nothing when
 * its callback is unset, except login, which calls its callback regardless.
 */
#include "GuiStartupUi.h"

#include "SharedLists.h"
#include "TfrmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

namespace armavelo {

GuiStartupUi::~GuiStartupUi()
{
    closeSplash();
}

void GuiStartupUi::askDatabaseLocation(ConfigFile &config)
{
    if (m_askLocation)
        m_askLocation(config);
}

void GuiStartupUi::checkForUpdate(Session &session)
{
    if (!m_updateCheck)
        return;
    // The splash stays on top of everything; the check's windows must be seen.
    if (m_splash)
        m_splash->hide();
    // A false result from the check marks the program replaced, and the splash then stays hidden.
    m_replaced = !m_updateCheck(session);
    if (m_splash && !m_replaced)
        m_splash->show();
}

void GuiStartupUi::readSettings(Session &)
{
    m_lists.abreCabecalho();
}

void GuiStartupUi::showSplash()
{
    m_splash = new TfrmSplash;
    m_splash->show();
    m_splash->repaint();
    QElapsedTimer timer;
    timer.start();
    // Keeps the splash up for half a second, repainting it without taking user input.
    while (timer.elapsed() < 500) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(20);
    }
}

void GuiStartupUi::closeSplash()
{
    // m_splash is a QPointer, so this does nothing once the splash is gone or before it was shown.
    delete m_splash;
}

void GuiStartupUi::showUpgrading()
{
    if (m_splash) {
        m_splash->lblAtualizando()->show();
        m_splash->repaint();
    }
}

} // namespace armavelo
