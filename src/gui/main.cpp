// Program entry: the start-up object runs the whole start-up (database, splash, login); only after
// a successful login is the main window created.
#include "WindowWiring.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/ui/GuiStartupUi.h"
#include "app/ui/SharedLists.h"
#include "app/ui/WidgetDialogBackend.h"
#include "exchange/ui/ExchangeMenu.h"
#include "exchange/ui/TformConfigBD.h"
#include "movements/ui/MovementMenu.h"
#include "registers/ui/RegisterMenu.h"
#include "reports/ui/ReportMenu.h"
#include "security/ui/TfrmSenhas.h"
#include "shell/ui/TfrmPrincipal.h"
#include "update/ui/UpdateCommand.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

using namespace armavelo;

namespace {

// Qt's own dialogs (buttons "Sim", "Não", "Cancelar", print and file dialogs) in Portuguese.
void loadTranslations(QApplication &app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered without a display: the update checks with it that the installed program starts.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::printf("Armavelo %s\n", ARMAVELO_VERSION);
        return 0;
    }
    // The manual page's options are checked against this text.
    if (argc == 2 && (qstrcmp(argv[1], "--help") == 0 || qstrcmp(argv[1], "-h") == 0)) {
        std::printf("Armavelo — controle de estoque para pequenas empresas\n\n"
                    "Uso: armavelo [OPÇÃO]\n\n"
                    "Sem opção, abre o programa.\n\n"
                    "Opções:\n"
                    "  --help       mostra esta ajuda\n"
                    "  --version    mostra a versão do programa\n");
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Armavelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Armavelo"));
    QApplication::setApplicationVersion(QStringLiteral(ARMAVELO_VERSION));
    // The menu entry and the icon of an installed program (the theme has no icon of a portable one).
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.tavromelix.Armavelo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("br.com.tavromelix.Armavelo")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    loadTranslations(app);

    WidgetDialogBackend dialogs;
    DialogService::instance().setBackend(&dialogs);

    Session session;
    SharedLists lists(session);
    GuiStartupUi startupUi(
        lists,
        [](ConfigFile &config) {
            TformConfigBD window(config);
            window.exec();
        },
        [](Session &s) { return TfrmSenhas::executa(s); });
    startupUi.setUpdateCheck([](Session &s) { return UpdateCommand(s).ChecaNovaVersao(false); });
    if (Startup(session, startupUi).run() != StartupResult::Ok)
        return 0;

    TfrmPrincipal principal(session, lists, [](Session &s) { return TfrmSenhas::executa(s); });
    RegisterMenu::install(principal);
    MovementMenu::install(principal);
    reports::ReportMenu::install(principal);
    ExchangeMenu::install(principal);
    WindowWiring::install(principal);
    principal.FormCreate();
    if (principal.programEnded())
        return 0;
    return app.exec();
}
