#include "platform/ChartStyle.h"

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
    QPen pen(lineColor, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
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
