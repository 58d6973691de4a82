#include "MnemonicCheck.h"
#include "WindowFixture.h"

#include "app/DialogService.h"
#include "exchange/ui/ExchangeMenu.h"
#include "movements/ui/MovementMenu.h"
#include "reports/ui/ReportMenu.h"
#include "shell/ui/BackgroundMdiArea.h"
#include "shell/ui/TfrmPrincipal.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace armavelo;

// Every window the menu opens gives each of its commands an Alt letter of its own: Qt only moves the
// focus between the owners of a shared letter, so a keyboard user could press neither.
class TstWindowAltLetters : public QObject
{
    Q_OBJECT

    test::PerTest<test::WindowFixture> m_f;

    static QList<QAction *> entries(const QMenu *menu)
    {
        QList<QAction *> found;
        for (QAction *action : menu->actions()) {
            if (action->menu())
                found << entries(action->menu());
            else if (!action->isSeparator() && !action->objectName().isEmpty())
                found << action;
        }
        return found;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_f.start());
        m_f.get().addEmpresa(1, QStringLiteral("Loja")); // the movement windows open only with a company
        m_f.get().listas().abreCabecalho();
        // The fixture attaches the registers; the rest of the menu as the program attaches it.
        MovementMenu::install(m_f.get());
        reports::ReportMenu::install(m_f.get());
        ExchangeMenu::install(m_f.get());
    }
    void cleanup() { m_f.stop(); }

    void everyWindowOfTheMenu()
    {
        TfrmPrincipal &principal = m_f.get().principal();
        // Entries that leave the program, change the database or open the browser open no window.
        const QStringList leaves = {QStringLiteral("Sair1"), QStringLiteral("Efetuarlogof1"),
                                    QStringLiteral("ReparareCompacta1"), QStringLiteral("AjudadoArmavelo1"),
                                    QStringLiteral("Suporte1")};
        QStringList clashes;
        QStringList checked;
        for (QAction *action : principal.menuBar()->actions()) {
            if (!action->menu())
                continue;
            for (QAction *entry : entries(action->menu())) {
                if (leaves.contains(entry->objectName()) || !entry->isEnabled() || !entry->isVisible())
                    continue;
                const auto check = [&](QWidget *window) {
                    checked << entry->objectName();
                    for (const QString &clash : test::mnemonicClashes(*window))
                        clashes << QStringLiteral("%1 (%2): %3")
                                       .arg(entry->objectName(), window->metaObject()->className(), clash);
                };
                // A modal window runs its own loop: it is looked at, then closed, from inside it.
                QTimer modalWatch;
                modalWatch.setInterval(20);
                connect(&modalWatch, &QTimer::timeout, [&] {
                    if (QWidget *modal = QApplication::activeModalWidget()) {
                        modalWatch.stop();
                        check(modal);
                        modal->close();
                    }
                });
                modalWatch.start();
                entry->trigger();
                modalWatch.stop();
                for (QMdiSubWindow *sub : principal.mdiArea()->subWindowList()) {
                    check(sub->widget());
                    sub->widget()->setAttribute(Qt::WA_DeleteOnClose);
                }
                principal.mdiArea()->closeAllSubWindows();
                QTest::qWait(10);
            }
        }
        QVERIFY2(checked.size() > 20, qPrintable(checked.join(QLatin1Char(' '))));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstWindowAltLetters)
#include "tst_window_alt_letters.moc"
