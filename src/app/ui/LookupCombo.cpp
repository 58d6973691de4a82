#include "LookupCombo.h"

#include "KeyHandler.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace armavelo {

LookupCombo::LookupCombo(QSqlQueryModel *list, const QString &keyColumn, const QString &displayColumn, QWidget *parent)
    : QComboBox(parent), m_keyColumn(keyColumn), m_displayColumn(displayColumn)
{
    setList(list);
    // Tab in the open list closes it and moves on, as it does from the closed field; the list
    // would otherwise keep every Tab until Esc. The choice stays as it was.
    for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Backtab)}) {
        KeyHandler::on(view(), key, [this, key] {
            hidePopup();
            QKeyEvent tab(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::sendEvent(this, &tab);
        });
    }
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

void LookupCombo::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (isEditable() || !plain || text.isEmpty() || !text.at(0).isPrint() || count() == 0) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (!m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    // Space alone drops the list down.
    if (m_typed.isEmpty() && text.at(0).isSpace()) {
        QComboBox::keyPressEvent(event);
        return;
    }
    m_typedAt.start();
    m_typed += text;
    // A new search starts after the row shown; a longer one may keep it.
    const int start = m_typed.size() == 1 ? currentIndex() + 1 : qMax(0, currentIndex());
    for (int i = 0; i < count(); ++i) {
        const int row = (start + i) % count();
        if (itemText(row).startsWith(m_typed, Qt::CaseInsensitive)) {
            if (row != currentIndex()) {
                setCurrentIndex(row);
                Q_EMIT activated(row);
            }
            break;
        }
    }
    event->accept();
}

void LookupCombo::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    if (!hasFocus() || isEditable())
        return;
    QStylePainter painter(this);
    QStyleOptionComboBox combo;
    initStyleOption(&combo);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, this);
    focus.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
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
