// Draws the main window with a movement open into a PNG, for the README and the AppStream data:
//   QT_QPA_PLATFORM=offscreen build/tools/tela-principal docs/tela-principal.png
// A throw-away database with a company, two parties, a few products and one entry of three lines.
#include "WindowFixture.h"

#include "movements/MovementService.h"
#include "movements/ui/MovementMenu.h"
#include "movements/ui/TfrmPedidos.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <cstdio>

using namespace armavelo;

// Fills a throw-away fixture database, opens the movement window through its menu action, jumps to
// the last record and saves an image of the whole main window to the path given as the only
// argument. The exit code is 2 for wrong usage, 1 if the window does not open or the image cannot
// be written, and 0 on success.
int main(int argc, char *argv[])
{
    // Only a single argument is accepted, so a usage error gets its own exit code, apart from the
    // runtime failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: tela-principal FILE.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    // Sets the default locale so that dates and numbers in the captured window are formatted for
    // Brazilian Portuguese.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    test::scriptDialogs();
    test::WindowFixture f;
    // The menu must be installed before the action is looked up by name below.
    MovementMenu::install(f.principal());

    f.addEmpresa(1, QStringLiteral("Ferragens Boa Vista Ltda."));
    f.listas().abreCabecalho();
    f.addPessoa(1, QStringLiteral("Distribuidora Paraná"), {{"Fornecedor", true}});
    f.addPessoa(2, QStringLiteral("Construtora Horizonte"), {{"Cliente", true}});
    const qint64 parafuso = f.addProduto(QStringLiteral("1001"), QStringLiteral("Parafuso sextavado 1/4\" x 2\""),
                                         {{"Unidade", "UN"}, {"PrecoVenda", 0.45}});
    const qint64 porca = f.addProduto(QStringLiteral("1002"), QStringLiteral("Porca sextavada 1/4\""),
                                      {{"Unidade", "UN"}, {"PrecoVenda", 0.18}});
    const qint64 arruela = f.addProduto(QStringLiteral("1003"), QStringLiteral("Arruela lisa 1/4\""),
                                        {{"Unidade", "UN"}, {"PrecoVenda", 0.09}});
    f.addSetor(1, QStringLiteral("Depósito"));
    const MovementHeader header{0,
                                1,
                                QDate::currentDate(),
                                QTime(9, 30),
                                QStringLiteral("E"),
                                1,
                                QStringLiteral("NF 4812"),
                                QStringLiteral(" admin às 09:30")};
    // Product ids come back as qint64 and are narrowed to int for the movement lines.
    MovementService(f.db()).cria(
        header, {{int(parafuso), 500, 0.21, 1}, {int(porca), 500, 0.08, 1}, {int(arruela), 800, 0.04, 1}});
    f.listas().atualizaListas();

    // A fixed size makes the captured image the same dimensions on every run.
    f.principal().resize(1100, 720);
    f.principal().action(QStringLiteral("mnuSaidas"))->trigger();
    // qobject_cast yields null when the form is missing or of another type, which is caught just
    // after.
    auto *window = qobject_cast<TfrmPedidos *>(f.principal().forms().form(QStringLiteral("TfrmPedidos")));
    if (!window) {
        std::fprintf(stderr, "the movement window did not open\n");
        return 1;
    }
    window->ultimo();
    // Waiting 200 ms processes pending events, so layout and painting finish before the grab.
    QTest::qWait(200);
    // With no format given, save picks the image format from the file suffix and returns false on
    // failure.
    if (!f.principal().grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
