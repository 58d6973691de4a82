#pragma once

#include <QMdiArea>
#include <QPixmap>

namespace armavelo {

// The main window's client area: child windows over a picture centred on a plain background.
class BackgroundMdiArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit BackgroundMdiArea(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }
    static QPixmap builtInPicture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace armavelo
