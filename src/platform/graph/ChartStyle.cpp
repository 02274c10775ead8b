#include "platform/graph/ChartStyle.h"

#include <algorithm>
#include <cmath>

namespace platform {

QColor chartOrange() {
    return QColor::fromRgbF(1.0F, 0.5F, 0.0F, 1.0F);
}

QColor chartBlack() {
    return QColor::fromRgbF(0.0F, 0.0F, 0.0F, 1.0F);
}

QPen LineStyle::pen() const {
    // A mitre longer than the limit falls back to a bevel (Qt's SVG rule; its plain rule would cut the
    // mitre at the limit). A mitre is never shorter than the width, so up to a limit of 1 every join is a
    // bevel, which is also far cheaper for Qt Charts to outline.
    const Qt::PenJoinStyle join = miterLimit <= 1.0 ? Qt::BevelJoin : Qt::SvgMiterJoin;
    QPen pen(lineColor, lineWidth, Qt::SolidLine, Qt::FlatCap, join);
    pen.setMiterLimit(miterLimit);
    return pen;
}

QFont TextStyle::font() const {
    QFont font;
    if (!fontName.isEmpty()) {
        font.setFamily(fontName);
    }
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    return font;
}

QString NumberFormatter::stringFromNumber(double value) const {
    const int digits = std::max(0, maximumFractionDigits);
    QString text = QString::number(value, 'f', digits);
    if (digits > 0 && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    // "-0" reads as 0.
    if (text == QLatin1String("-0")) {
        text = QStringLiteral("0");
    }
    return text;
}

} // namespace platform
