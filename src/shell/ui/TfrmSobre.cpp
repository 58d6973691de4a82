/*
 * Builds the about dialog as one vertical column: the built-in background picture scaled to 300
 * pixels wide, centred labels for the version and contact details, then an OK button. The e-mail
 * and site labels hold rich-text links whose activation is passed to DialogService.
 */
#include "TfrmSobre.h"

#include "BackgroundMdiArea.h"
#include "app/DialogService.h"
#include "app/ProgramInfo.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace armavelo {

const QString TfrmSobre::supportEmail = QStringLiteral("suporte@tavromelix.com.br");
const QString TfrmSobre::homePage = QStringLiteral("https://www.tavromelix.com.br");
const QString TfrmSobre::telephone = QStringLiteral("Fone: (11) 3456-7890");

TfrmSobre::TfrmSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre o programa Armavelo"));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(BackgroundMdiArea::builtInPicture().scaledToWidth(300, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    // Each label gets an object name, is centred and is appended below the previous one, so call
    // order is screen order; the label is returned so links can be wired afterwards.
    auto addLabel = [&](const char *name, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        return label;
    };
    addLabel("lblVersao", QStringLiteral("Armavelo - Versão ") + ProgramInfo::fileVersion());
    addLabel("lblSuporte", QStringLiteral("Para venda e suporte do programa:"));
    addLabel("lblFone", telephone);
    QLabel *email = addLabel("lblEmail", QStringLiteral("<a href=\"mailto:%1\">e-mail: %1</a>").arg(supportEmail));
    QLabel *site = addLabel("lblSite", QStringLiteral("<a href=\"%1\">%1</a>").arg(homePage));
    site->setToolTip(QStringLiteral("Home page!"));
    // The interaction flags make the links usable by mouse and keyboard; linkActivated then hands
    // the href (the mailto: or the web address) to DialogService.
    for (QLabel *link : {email, site}) {
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(link, &QLabel::linkActivated, this,
                [](const QString &url) { DialogService::instance().openUrl(QUrl(url)); });
    }
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOk"));
    // As the default button, OK is what Enter accepts.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}

} // namespace armavelo
