/*
 * Tests WindowToolbar::create, which builds a toolbar from a table of entries (object name,
 * caption with an & mnemonic, standard icon, callback) and returns the created actions in table
 * order through its last argument. Each test builds a shown window holding the toolbar and a
 * focused line edit. It then checks the buttons' names, captions, icons and text-under-icon style,
 * and that clicks and Alt shortcuts run a command only while its action is enabled.
 */
#include "app/ui/WindowToolbar.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace armavelo;

class TstWindowToolbar : public QObject
{
    Q_OBJECT

    // A window with a field and the toolbar of three commands; each run is recorded.
    struct Window
    {
        // Owns the layout, toolbar and field through Qt parenting, so they are destroyed with the
        // Window.
        QWidget widget;
        QLineEdit *field = nullptr;
        QList<QAction *> actions;
        // Names of the commands run, in order; each table callback appends its own.
        QStringList ran;

        Window()
        {
            auto *layout = new QVBoxLayout(&widget);
            layout->addWidget(WindowToolbar::create(
                &widget,
                {{"btCopia", QStringLiteral("&Copia"), QStyle::SP_DialogSaveButton, [this] { ran << "Copia"; }},
                 {"btRestaura", QStringLiteral("&Restaura"), QStyle::SP_BrowserReload, [this] { ran << "Restaura"; }},
                 {"btFechar", QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton, [this] { ran << "Fechar"; }}},
                &actions));
            field = new QLineEdit(&widget);
            layout->addWidget(field);
            // The window is shown with the focus in the field, so Alt with a letter reaches the
            // mnemonics the way a user's key press would.
            widget.show();
            field->setFocus();
        }
        QToolButton *button(const char *name) const
        {
            // Looks the button up by object name and returns null when none matches, which the
            // caller's QVERIFY2 reports.
            return widget.findChild<QToolButton *>(QString::fromLatin1(name));
        }
    };

private Q_SLOTS:
    void buttonsInTableOrder()
    {
        Window w;
        QCOMPARE(w.actions.size(), 3);
        const QStringList names{"btCopia", "btRestaura", "btFechar"};
        const QStringList captions{"&Copia", "&Restaura", "&Fechar"};
        for (int i = 0; i < 3; ++i) {
            QToolButton *button = w.button(qPrintable(names[i]));
            QVERIFY2(button, qPrintable(names[i]));
            QCOMPARE(button->defaultAction(), w.actions[i]);
            QCOMPARE(w.actions[i]->objectName(), names[i]);
            QCOMPARE(w.actions[i]->text(), captions[i]);
            QVERIFY(!w.actions[i]->icon().isNull());
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
    }

    // Clicking a button and Alt with its letter (the focus in a field of the window) run its
    // command; a disabled command runs neither way.
    void commandsRunWhileEnabled_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("command");
        QTest::newRow("Copia") << "btCopia" << int(Qt::Key_C) << "Copia";
        QTest::newRow("Restaura") << "btRestaura" << int(Qt::Key_R) << "Restaura";
        QTest::newRow("Fechar") << "btFechar" << int(Qt::Key_F) << "Fechar";
    }
    void commandsRunWhileEnabled()
    {
        QFETCH(QString, button);
        QFETCH(int, letter);
        QFETCH(QString, command);
        Window w;
        QTest::mouseClick(w.button(qPrintable(button)), Qt::LeftButton);
        QTest::keyClick(w.field, Qt::Key(letter), Qt::AltModifier);
        // One run comes from the click and one from the Alt key.
        QCOMPARE(w.ran, (QStringList{command, command}));

        w.ran.clear();
        // Disabling the action also disables the button that has it as its default action.
        for (QAction *action : w.actions)
            action->setEnabled(false);
        QVERIFY(!w.button(qPrintable(button))->isEnabled());
        QTest::mouseClick(w.button(qPrintable(button)), Qt::LeftButton);
        QTest::keyClick(w.field, Qt::Key(letter), Qt::AltModifier);
        QCOMPARE(w.ran, QStringList());
    }
};

QTEST_MAIN(TstWindowToolbar)
#include "tst_window_toolbar.moc"
