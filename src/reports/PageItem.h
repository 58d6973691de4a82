#pragma once

#include "ReportFont.h"
#include "ReportTypes.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

namespace armavelo::reports {

// One item as laid out on a page: what the painter draws and the spreadsheet exporter writes.
struct PageItem
{
    enum class Kind { Text, Image, Line, Box };

    Kind kind = Kind::Text;
    QString name; // the layout item it comes from
    BandKind band = BandKind::Detail;
    QRectF rect; // millimetres from the paper's top left corner; a line runs corner to corner
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    int frame = NoFrame;    // FrameSide flags drawn around a text or image
    double lineWidth = 0.2; // millimetres
    QByteArray image;       // encoded picture (BMP, JPEG, PNG)
    bool keepAspectRatio = true;
};

} // namespace armavelo::reports
