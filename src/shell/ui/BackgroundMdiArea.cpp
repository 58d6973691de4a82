/*
 * Paints a picture centred over the MDI area's plain background colour: either the built-in
 * picture drawn from text or one set later through setPicture.
 */
#include "BackgroundMdiArea.h"

#include <QPainter>

namespace armavelo {

BackgroundMdiArea::BackgroundMdiArea(QWidget *parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("Image1"));
    setBackground(QColor(0xe8, 0xee, 0xf3));
    m_picture = builtInPicture();
}

void BackgroundMdiArea::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // The picture is painted on the viewport, so repainting the viewport alone shows the new one.
    viewport()->update();
}

QPixmap BackgroundMdiArea::builtInPicture()
{
    QPixmap pixmap(420, 160);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title;
    title.setPointSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x12, 0x3f, 0x6e, 110));
    p.drawText(pixmap.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("Armavelo"));
    QFont sub;
    sub.setPointSize(12);
    p.setFont(sub);
    p.drawText(pixmap.rect().adjusted(0, 70, 0, 0), Qt::AlignCenter, QStringLiteral("Controle de estoque"));
    return pixmap;
}

void BackgroundMdiArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    QSize size = m_picture.size();
    // Only a picture larger than the viewport is shrunk, keeping its proportions; a smaller one
    // keeps its size. For example, 420×160 in a 210×400 viewport becomes 210×80 and is then
    // centred.
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    p.drawPixmap(target, m_picture);
}

} // namespace armavelo
