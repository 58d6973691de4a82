#pragma once

#include "ReportFont.h"
#include "ReportTypes.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

namespace armavelo::reports {

// One printable item of a band. Its rectangle is in millimetres from the band's top left corner, the
// band starting at the left margin. Everything can be changed before a run (and by the report's
// events during it): visibility, position, size, caption, format, font.
//
// A sum item keeps its running total here while a report runs; read it with sumValue().
class ReportItem
{
public:
    enum class Kind {
        Label,    // fixed text
        Field,    // a field of the current row, or of a named record (setSource)
        Variable, // the value of a calculated variable
        Sum,      // the engine's total of a field over the detail rows
        System,   // page number, page count, "page n of m", print date and time
        Image,    // picture bytes (BMP, JPEG, PNG), fixed or from a field
        Line,     // from the rectangle's top left to its bottom right corner
        Box       // rectangle outline
    };

    ReportItem(Kind kind, const QString &name);

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    bool isFrameLine() const { return m_kind == Kind::Line || m_kind == Kind::Box; }

    bool isVisible() const { return m_visible; }
    ReportItem &setVisible(bool visible);

    QRectF rect() const { return m_rect; }
    ReportItem &setRect(const QRectF &rect);
    ReportItem &moveTo(double left, double top);
    ReportItem &setLeft(double left);
    ReportItem &setTop(double top);
    ReportItem &setWidth(double width);
    ReportItem &setHeight(double height);

    // Caption of a label; for page-number items the text with %1 (page) and %2 (page count).
    const QString &text() const { return m_text; }
    ReportItem &setText(const QString &text);

    // Field of a Field, Sum or Image item; variable name of a Variable item.
    const QString &field() const { return m_field; }
    ReportItem &setField(const QString &field);
    // Empty for the report's rows, otherwise the name of a record given to the report.
    const QString &source() const { return m_source; }
    ReportItem &setSource(const QString &source);

    // Display format (DisplayFormat), for values and for the print date and time.
    const QString &format() const { return m_format; }
    ReportItem &setFormat(const QString &format);

    SystemValue systemValue() const { return m_systemValue; }
    ReportItem &setSystemValue(SystemValue value);

    ResetPoint reset() const { return m_reset; }
    const QString &resetGroup() const { return m_resetGroup; }
    ReportItem &setReset(ResetPoint reset, const QString &group = {});

    const ReportFont &font() const { return m_font; }
    ReportItem &setFont(const ReportFont &font);
    ReportItem &setFontSize(double pointSize);
    ReportItem &setBold(bool bold);

    Qt::Alignment alignment() const { return m_alignment; }
    ReportItem &setAlignment(Qt::Alignment alignment);
    bool wordWrap() const { return m_wordWrap; }
    ReportItem &setWordWrap(bool wordWrap);

    // Frame around a text or image (FrameSide flags) and the width of frames, lines and boxes, in mm.
    int frame() const { return m_frame; }
    ReportItem &setFrame(int sides);
    double lineWidth() const { return m_lineWidth; }
    ReportItem &setLineWidth(double width);

    const QByteArray &image() const { return m_image; }
    ReportItem &setImage(const QByteArray &bytes);
    bool keepAspectRatio() const { return m_keepAspectRatio; }
    ReportItem &setKeepAspectRatio(bool keep);

    double sumValue() const { return m_sumValue; }
    void setSumValue(double value) { m_sumValue = value; }

private:
    Kind m_kind;
    QString m_name;
    bool m_visible = true;
    QRectF m_rect;
    QString m_text;
    QString m_field;
    QString m_source;
    QString m_format;
    SystemValue m_systemValue = SystemValue::PageNumber;
    ResetPoint m_reset = ResetPoint::Report;
    QString m_resetGroup;
    ReportFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordWrap = false;
    int m_frame = NoFrame;
    double m_lineWidth = 0.2;
    QByteArray m_image;
    bool m_keepAspectRatio = true;
    double m_sumValue = 0.0;
};

} // namespace armavelo::reports
