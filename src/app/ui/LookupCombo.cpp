#include "LookupCombo.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace armavelo {

LookupCombo::LookupCombo(QSqlQueryModel *list, const QString &keyColumn, const QString &displayColumn, QWidget *parent)
    : QComboBox(parent), m_list(list), m_keyColumn(keyColumn)
{
    setModel(list);
    setModelColumn(qMax(0, list->record().indexOf(displayColumn)));
    setProperty("displayColumn", displayColumn);
    setCurrentIndex(-1);
    // A re-read list resets the model: put the column and the choice back.
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_keptKey = key(); });
    connect(list, &QAbstractItemModel::modelReset, this, [this] {
        setModelColumn(qMax(0, m_list->record().indexOf(property("displayColumn").toString())));
        setKey(m_keptKey);
    });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT keyChanged(key()); });
}

QVariant LookupCombo::key() const
{
    return value(m_keyColumn);
}

QVariant LookupCombo::value(const QString &column) const
{
    const int row = currentIndex();
    if (row < 0 || row >= m_list->rowCount())
        return QVariant();
    return m_list->record(row).value(column);
}

void LookupCombo::setKey(const QVariant &key)
{
    if (key.isValid() && !key.isNull()) {
        for (int row = 0; row < m_list->rowCount(); ++row) {
            if (m_list->record(row).value(m_keyColumn) == key ||
                m_list->record(row).value(m_keyColumn).toString() == key.toString()) {
                setCurrentIndex(row);
                return;
            }
        }
    }
    setCurrentIndex(-1);
}

} // namespace armavelo
