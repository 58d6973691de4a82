// Program entry: the data module runs the whole start-up (database, splash, login); only after a
// successful login is the main window created.
#include "app/TDados.h"
#include "app/ui/GuiStartupUi.h"
#include "app/ui/WidgetDialogBackend.h"
#include "exchange/ui/ExchangeMenu.h"
#include "movements/CompanyDeletion.h"
#include "movements/CompanyStock.h"
#include "movements/ui/MovementMenu.h"
#include "registers/ui/RegisterMenu.h"
#include "registers/ui/RegisterWindow.h"
#include "registers/ui/TfrmProdutos.h"
#include "reports/ui/ReportMenu.h"
#include "security/ui/TfrmSenhas.h"
#include "shell/ui/TfrmPrincipal.h"
#include "update/ui/UpdateCommand.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Armavelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Armavelo"));
    QApplication::setApplicationVersion(QStringLiteral(ARMAVELO_VERSION));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    loadTranslations(app);

    WidgetDialogBackend dialogs;
    DialogService::instance().setBackend(&dialogs);

    TDados dados;
    GuiStartupUi startup([](TDados &d) { return TfrmSenhas::executa(d); });
    startup.setUpdateCheck([](TDados &d) { return UpdateCommand(d).ChecaNovaVersao(false); });
    if (dados.DataModuleCreate(startup) != StartupResult::Ok)
        return 0;

    TfrmPrincipal principal(dados, [](TDados &d) { return TfrmSenhas::executa(d); });
    RegisterMenu::install(principal);
    RegisterWindow::setDeleteHandler(QStringLiteral("TfrmEmpresa"), &CompanyDeletion::exclui);
    TfrmProdutos::setEstoquePorEmpresa(CompanyStock::estoquePorEmpresaSql());
    MovementMenu::install(principal);
    reports::ReportMenu::install(principal);
    ExchangeMenu::install(principal);
    principal.FormCreate();
    if (principal.programEnded())
        return 0;
    return app.exec();
}
