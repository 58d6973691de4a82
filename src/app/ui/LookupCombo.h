#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QVariant>

class QSqlQueryModel;

namespace armavelo {

// A drop-down over one of the shared lists (SharedLists): shows one column, keeps another as the
// key, and may be left without a choice. It follows the list when the list is re-read.
class LookupCombo : public QComboBox
{
    Q_OBJECT
public:
    LookupCombo(QSqlQueryModel *list, const QString &keyColumn, const QString &displayColumn,
                QWidget *parent = nullptr);

    // The chosen row's key; null when nothing is chosen.
    QVariant key() const;
    void setKey(const QVariant &key);
    void clearChoice() { setCurrentIndex(-1); }
    bool hasChoice() const { return currentIndex() >= 0; }
    QVariant value(const QString &column) const;
    // Shows another shared list (a movement's party is a supplier or a client by its type); the
    // choice is cleared when the list changes.
    void setList(QSqlQueryModel *list);
    QSqlQueryModel *list() const { return m_list; }

protected:
    // A letter typed chooses the next row whose text starts with what was typed lately (also
    // with nothing chosen yet, when the list's own search would look in the key column).
    void keyPressEvent(QKeyEvent *event) override;
    // The focused field shows a focus frame, as the other fields do.
    void paintEvent(QPaintEvent *event) override;

Q_SIGNALS:
    // The chosen key changed (a re-read list that keeps the choice changes nothing).
    void keyChanged(const QVariant &key);

private:
    QSqlQueryModel *m_list = nullptr;
    QString m_keyColumn;
    QString m_displayColumn;
    QVariant m_keptKey;
    bool m_restoring = false;
    QString m_typed;
    QElapsedTimer m_typedAt;
};

} // namespace armavelo
