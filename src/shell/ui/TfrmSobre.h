#pragma once

#include <QDialog>

namespace armavelo {

// "Sobre o programa Armavelo": version, the maker's telephone, e-mail and web address.
class TfrmSobre : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);

    static const QString supportEmail;
    static const QString homePage;
    static const QString telephone;
};

} // namespace armavelo
