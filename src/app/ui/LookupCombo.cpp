#include "LookupCombo.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace armavelo {

LookupCombo::LookupCombo(QSqlQueryModel *list, const QString &keyColumn, const QString &displayColumn, QWidget *parent)
    : QComboBox(parent), m_keyColumn(keyColumn), m_displayColumn(displayColumn)
{
    setList(list);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_restoring)
            Q_EMIT keyChanged(key());
    });
}

void LookupCombo::setList(QSqlQueryModel *list)
{
    if (list == m_list)
        return;
    const QVariant before = m_list ? key() : QVariant();
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_restoring = true;
    setModel(list);
    setModelColumn(qMax(0, list->record().indexOf(m_displayColumn)));
    setCurrentIndex(-1);
    m_restoring = false;
    if (!before.isNull())
        Q_EMIT keyChanged(QVariant());
    // A re-read list resets the model: put the column and the choice back; only a choice that
    // is gone is a change.
    connect(list, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_keptKey = key();
        m_restoring = true;
    });
    connect(list, &QAbstractItemModel::modelReset, this, [this] {
        // The reset model holds only the first batch of rows; the kept key may lie further on.
        while (m_list->canFetchMore())
            m_list->fetchMore();
        setModelColumn(qMax(0, m_list->record().indexOf(m_displayColumn)));
        setKey(m_keptKey);
        m_restoring = false;
        if (key() != m_keptKey)
            Q_EMIT keyChanged(key());
    });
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
