/*
 * Keeps a plot's points and styling and paints its marker. Each setter stores its value and then
 * reports through the callback given at construction. A new data source only marks the points
 * stale; the hosting view's layout then calls reloadData to fetch them.
 */
#include "platform/graph/LinePlot.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

double PlotSymbol::extent() const {
    // The pen straddles the ellipse's edge, half its width outside on either side, so a size of 5
    // with a 1 wide outline spans 6.
    const double outline = lineStyle ? std::max(0.0, lineStyle->lineWidth) : 0.0;
    return std::max(size.width(), size.height()) + outline;
}

QImage PlotSymbol::image(double scale) const {
    const double side = extent();
    const int pixels = std::max(1, static_cast<int>(std::ceil(side * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaled by the rounded pixel count, not by `scale`, so the marker fills the picture: side 6
    // at 2.1 gives 13 pixels and a factor of 13/6.
    painter.scale(static_cast<double>(pixels) / side, static_cast<double>(pixels) / side);
    painter.setBrush(fill ? QBrush(fill->color) : QBrush(Qt::NoBrush));
    painter.setPen(lineStyle ? lineStyle->pen() : QPen(Qt::NoPen));
    const QRectF outline((side - size.width()) / 2.0, (side - size.height()) / 2.0, size.width(),
                         size.height());
    painter.drawEllipse(outline);
    return image;
}

LinePlot::LinePlot(std::function<void()> changed) : m_changed(std::move(changed)) {}

void LinePlot::changed() {
    if (m_changed) {
        m_changed();
    }
}

void LinePlot::setIdentifier(const QString& identifier) {
    m_identifier = identifier;
    changed();
}

void LinePlot::setDataLineStyle(std::optional<LineStyle> style) {
    m_dataLineStyle = std::move(style);
    changed();
}

void LinePlot::setPlotSymbol(std::optional<PlotSymbol> symbol) {
    m_plotSymbol = std::move(symbol);
    changed();
}

void LinePlot::setDataSource(PlotDataSource* dataSource) {
    m_dataSource = dataSource;
    // The old points stay readable until reloadData replaces them.
    m_needsReload = true;
    changed();
}

void LinePlot::reloadData() {
    PlotDataSource* source = m_dataSource.get();
    if (!source) {
        // The flag stays set, so a later layout tries again.
        return;
    }
    m_needsReload = false;
    m_points.clear();
    const int count = std::max(0, source->numberOfRecordsForPlot(this));
    m_points.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const std::optional<double> x = source->numberForPlot(this, PlotField::X, index);
        const std::optional<double> y = source->numberForPlot(this, PlotField::Y, index);
        // A skipped record leaves no gap: later points move up, so indexes here can differ from
        // the source's.
        if (x && y && std::isfinite(*x) && std::isfinite(*y)) {
            m_points.emplace_back(*x, *y);
        }
    }
    changed();
}

} // namespace platform
