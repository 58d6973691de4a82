#pragma once

#include <QDateEdit>

namespace armavelo {

// A date edit that may hold no date (shown blank) and shows every stored date: the blank state
// is the widget's own minimum, far below any date the program keeps, so no real date is taken
// for "no date". Dates the widget cannot hold (before the year 100) show blank and are kept by
// the windows from what they read.
class DateField : public QDateEdit
{
public:
    explicit DateField(QWidget *parent = nullptr);

    // The date shown; null for none.
    QDate value() const;
    void setValue(const QDate &date);
    // What value() gives after setValue(date): `date`, or null for one the widget cannot hold.
    static QDate shown(const QDate &date);
};

} // namespace armavelo
