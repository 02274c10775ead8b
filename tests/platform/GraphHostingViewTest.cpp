/*
 * Checks how a GraphHostingView lays out and paints the XYGraph it hosts: plot area, axes, labels
 * and line plots. Numbers flow from a data source into the plot's own points, and from there into
 * a Qt Charts series when the view is laid out. Many tests therefore change the graph, call
 * layoutIfNeeded() and then read the chart, the label outlines or rendered pixels. The fixture's
 * 400 by 300 view and fixed margins give the coordinates that the expected numbers rest on.
 */
#include "platform/graph/GraphHostingView.h"
#include "TestSupport.h"

#include "platform/foundation/ModuleLoader.h"
#include "platform/graph/ChartModule.h"
#include "platform/ui/ScrollView.h"

#include <QChart>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <tuple>

using platform::GraphHostingView;
using platform::XYAxis;
using platform::XYGraph;

namespace {

// Answers from a list of points, counting the questions.
struct Points : platform::PlotDataSource {
    // Counted here and not in numberForPlot, so counts gives the number of times the plot loaded
    // its data, whatever the number of points.
    int numberOfRecordsForPlot(platform::LinePlot*) override {
        ++counts;
        return static_cast<int>(ys.size());
    }
    std::optional<double> numberForPlot(platform::LinePlot*, platform::PlotField field, int index) override {
        // Tested before the field, so a skipped record lacks both its x and its y.
        if (index == skipped) {
            return std::nullopt;
        }
        return field == platform::PlotField::X ? static_cast<double>(index)
                                               : ys[static_cast<std::size_t>(index)];
    }
    std::vector<double> ys;
    // No record has index -1, so by default nothing is left out.
    int skipped = -1;
    int counts = 0;
};

class GraphHostingViewTest : public ::testing::Test {
protected:
    // The graph is hosted first and configured afterwards, so the settings have to reach a view
    // that already holds it. With these margins an x unit is 310 / 4 = 77.5 pixels wide and a y
    // unit 180 / 20 = 9 pixels high.
    void SetUp() override {
        host = std::make_unique<GraphHostingView>();
        host->resize(400, 300);
        graph = std::make_shared<XYGraph>();
        host->setHostedGraph(graph);
        graph->setMargins(QMarginsF(10, 20, 30, 40));
        graph->setPlotAreaFramePadding(QMarginsF(50, 0, 0, 60));
        graph->setXRange({0, 4});
        graph->setYRange({0, 20});
    }
    std::unique_ptr<GraphHostingView> host;
    std::shared_ptr<XYGraph> graph;
};

} // namespace

TEST_F(GraphHostingViewTest, PlotAreaLiesInsideTheMarginsAndTheInnerMargins) {
    // The margins are left, top, right, bottom: 400 - 10 - 30 = 360 wide and 300 - 20 - 40 = 240
    // high.
    EXPECT_EQ(graph->plotAreaFrameRect(host->size()), QRectF(10, 20, 360, 240));
    // The padding is taken off the frame: the left edge moves to 10 + 50 = 60, and 360 - 50 = 310
    // by 240 - 60 = 180 remain.
    EXPECT_EQ(graph->plotAreaRect(host->size()), QRectF(60, 20, 310, 180));
    // View coordinates grow downwards, so the value 0 lies on the lower edge, 20 + 180 = 200, and
    // the value 20 on the upper edge.
    EXPECT_EQ(graph->viewPoint({0, 0}, host->size()), QPointF(60, 200));
    EXPECT_EQ(graph->viewPoint({4, 20}, host->size()), QPointF(370, 20));
    host->layoutIfNeeded();
    EXPECT_EQ(host->chart()->plotArea(), QRectF(60, 20, 310, 180));
    EXPECT_EQ(host->axisLine(graph->xAxis()), QLineF(60, 200, 370, 200));
    EXPECT_EQ(host->axisLine(graph->yAxis()), QLineF(60, 200, 60, 20));
}

TEST_F(GraphHostingViewTest, ALinePlotAsksItsDataSourceBeforeThePaintAndLeavesOutMissingNumbers) {
    Points points;
    points.ys = {3, 7, 1, 9};
    points.skipped = 2;
    platform::LinePlot& plot = graph->addLinePlot();
    plot.setIdentifier("Plot");
    plot.setDataSource(&points);
    // Setting a data source asks nothing yet; the load waits for the layout that comes once the
    // event loop gets its turn in advance().
    EXPECT_EQ(points.counts, 0);
    testsupport::advance(0.01);
    EXPECT_EQ(points.counts, 1);
    // The record without a number drops out whole, and the others keep their own x: 0, 1 and 3,
    // not 0, 1 and 2.
    EXPECT_EQ(plot.points(), (std::vector<QPointF>{{0, 3}, {1, 7}, {3, 9}}));
    QLineSeries* series = host->chartSeries(0);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->name(), "Plot");
    EXPECT_EQ(series->points().size(), 3);
    // Later changes of style do not ask again.
    plot.setDataLineStyle(platform::LineStyle{3.0, Qt::blue, 2.0});
    host->layoutIfNeeded();
    EXPECT_EQ(points.counts, 1);
    EXPECT_EQ(series->pen().widthF(), 3.0);
    EXPECT_EQ(series->pen().color(), QColor(Qt::blue));
    EXPECT_EQ(series->pen().miterLimit(), 2.0);
    EXPECT_EQ(series->pen().joinStyle(), Qt::SvgMiterJoin);
    // Up to a limit of 1 every mitre is bevelled.
    EXPECT_EQ((platform::LineStyle{2.0, Qt::blue, 1.0}).pen().joinStyle(), Qt::BevelJoin);
    // An explicit reload asks at once, with no layout in between.
    plot.reloadData();
    EXPECT_EQ(points.counts, 2);
}

TEST_F(GraphHostingViewTest, AnAxisLabelledAtEveryIntervalShowsItsFormattedNumbers) {
    XYAxis& y = graph->yAxis();
    y.setMajorIntervalLength(5);
    y.setLabelingPolicy(XYAxis::LabelingPolicy::FixedInterval);
    y.setLabelFormatter(platform::NumberFormatter{});
    XYAxis& x = graph->xAxis();
    x.setLabelingPolicy(XYAxis::LabelingPolicy::None);
    host->layoutIfNeeded();
    const std::vector<platform::AxisLabel> labels = host->shownLabels(y);
    // Both ends of the range are labelled: 20 / 5 = 4 intervals make 5 labels.
    ASSERT_EQ(labels.size(), 5U);
    QStringList texts;
    for (const platform::AxisLabel& label : labels) {
        texts << label.text;
        EXPECT_EQ(label.offset, y.labelOffset() + y.majorTickLength());
        // Left of the axis line, beside its tick.
        const QRectF box = host->labelOutline(y, label).boundingRect();
        EXPECT_LT(box.right(), 60.0);
        // A label is centred on its tick's height; the one for 5 belongs at 200 - 5 * 9 = 155.
        // Half a pixel is left for rounding.
        EXPECT_NEAR(box.center().y(), graph->viewPoint({0, label.tickLocation}, host->size()).y(), 0.5);
    }
    EXPECT_EQ(texts, (QStringList{"0", "5", "10", "15", "20"}));
    // With the policy None an axis shows only labels given by the caller, and this one was given
    // none.
    EXPECT_TRUE(host->shownLabels(x).empty());
    // Qt Charts maps the ranges and draws neither lines nor labels of its own.
    QValueAxis* chartY = host->chartAxis(XYAxis::Coordinate::Y);
    EXPECT_EQ(chartY->min(), 0.0);
    EXPECT_EQ(chartY->max(), 20.0);
    EXPECT_FALSE(chartY->labelsVisible());
    EXPECT_FALSE(chartY->isLineVisible());
    EXPECT_FALSE(chartY->isGridLineVisible());
}

TEST_F(GraphHostingViewTest, CallerLabelsSitAtTheirTickOffsetAndTurned) {
    XYAxis& x = graph->xAxis();
    x.setLabelingPolicy(XYAxis::LabelingPolicy::None);
    // The numbers are the tick location, the offset from the axis line and the rotation in
    // radians.
    const platform::AxisLabel straight{"day", {}, 2.0, 7.0, 0.0};
    const platform::AxisLabel turned{"2021-03-01", {}, 2.0, 7.0, std::numbers::pi / 4.0};
    x.setAxisLabels({straight, turned});
    // Without a labelling policy the ticks come from the caller's labels, one for each, so two
    // labels at 2 give the same location twice.
    EXPECT_EQ(x.majorTickLocations(0, 4), (std::vector<double>{2.0, 2.0}));

    const QRectF below = host->labelOutline(x, straight).boundingRect();
    // The tick for 2 is at 60 + 2 * 77.5 = 215.
    EXPECT_NEAR(below.center().x(), graph->viewPoint({2, 0}, host->size()).x(), 0.5);
    // The top edge is the axis line at 200 plus the label's offset of 7.
    EXPECT_NEAR(below.top(), 207.0, 0.01);

    // A turned label ends at its anchor and runs down to the left, reading up towards its tick.
    const QRectF slanted = host->labelOutline(x, turned).boundingRect();
    EXPECT_LT(slanted.right(), graph->viewPoint({2, 0}, host->size()).x() + 10);
    EXPECT_LT(slanted.left(), graph->viewPoint({2, 0}, host->size()).x() - 20);
    // Even turned by 45 degrees the label must stay clear of the axis line at 200.
    EXPECT_GT(slanted.top(), 200.0);
    EXPECT_GT(slanted.height(), 30.0);
}

TEST_F(GraphHostingViewTest, SettingsReadBackAsSet) {
    XYAxis& x = graph->xAxis();
    x.setAxisLineStyle(std::nullopt);
    x.setMajorTickLineStyle(platform::LineStyle{2.0, Qt::red});
    x.setMinorTickLineStyle(std::nullopt);
    x.setLabelRotation(0.5);
    x.setLabelFormatter(platform::NumberFormatter{2});
    EXPECT_EQ(x.axisLineStyle(), std::nullopt);
    EXPECT_EQ(x.majorTickLineStyle(), (platform::LineStyle{2.0, Qt::red}));
    EXPECT_EQ(x.minorTickLineStyle(), std::nullopt);
    EXPECT_EQ(x.labelRotation(), 0.5);
    // The 2 is an upper limit on the decimals, not a fixed count: the trailing zero of 2.50 is
    // dropped.
    EXPECT_EQ(x.labelFormatter().stringFromNumber(2.50), "2.5");
    EXPECT_EQ(platform::NumberFormatter{}.stringFromNumber(14.0), "14");
    // The default formatter keeps no decimals, and a negative number that rounds to zero loses its
    // sign.
    EXPECT_EQ(platform::NumberFormatter{}.stringFromNumber(-0.2), "0");
    host->setCollapsesLayers(false);
    EXPECT_FALSE(host->collapsesLayers());
    EXPECT_EQ(host->hostedGraph(), graph.get());
}

TEST_F(GraphHostingViewTest, TheGraphOutlivesItsOwnerInTheViewAndAnEmptyRangeDrawsNothing) {
    Points points;
    points.ys = {3};
    graph->addLinePlot().setDataSource(&points);
    // A range without length would mean dividing by zero when values are mapped to pixels. The
    // chart's axis is expected to end at 1 instead.
    graph->setXRange({0, 0});
    XYGraph* hosted = graph.get();
    // Gives up the fixture's share while the view keeps its own. The raw pointer taken before
    // serves to show that the same graph is still hosted.
    graph.reset();
    host->layoutIfNeeded();
    EXPECT_EQ(host->hostedGraph(), hosted);
    EXPECT_EQ(host->chartAxis(XYAxis::Coordinate::X)->max(), 1.0);
    // grab() makes the view paint, so the empty range goes through the drawing code as well as the
    // layout.
    EXPECT_FALSE(host->grab().isNull());
}

TEST_F(GraphHostingViewTest, ALongPlotInAScrollViewGetsThePointsInSightAgainAsItScrolls) {
    platform::ScrollView scroll;
    scroll.resize(400, 300);
    constexpr int kDays = 2000;
    Points points;
    for (int day = 0; day < kDays; ++day) {
        points.ys.push_back(day % 40);
    }
    graph->setXRange({0, kDays});
    graph->setYRange({0, 50});
    graph->addLinePlot().setDataSource(&points);
    scroll.addSubview(host.get());
    // 35 pixels a day make the view 70000 pixels wide, of which the scroll view shows 400 at a
    // time.
    host->setGeometry(0, 0, 35 * kDays, 300);
    scroll.setContentSize(host->size());
    scroll.show();
    host->layoutIfNeeded();
    // The plot keeps every point; the series has those in and a screen around the part in sight.
    EXPECT_EQ(graph->plots().front()->points().size(), static_cast<std::size_t>(kDays));
    // Gives the x of the first and last point in the series, or -1 for both when it is empty,
    // which no real day can match.
    const auto shownDays = [&] {
        const QList<QPointF> fed = host->chartSeries(0)->points();
        return std::pair(fed.isEmpty() ? -1.0 : fed.front().x(), fed.isEmpty() ? -1.0 : fed.back().x());
    };
    // The day at x of the view: the plot area starts 60 in and ends 30 before the end.
    const auto dayAt = [&](int x) { return (x - 60.0) * kDays / (host->width() - 90.0); };
    auto [first, last] = shownDays();
    EXPECT_EQ(first, 0.0);
    // The right edge in sight is day (400 - 60) * 2000 / 69910, about 9.7. The series must reach
    // it, yet hold far fewer than the 2000 points.
    EXPECT_GE(last, dayAt(400));
    EXPECT_LT(last, 100.0);

    // A short step, a far jump, the right-hand end and the way back to the start. No layout is
    // asked for in between, so scrolling itself has to refill the series.
    for (const int offset : {40, 20000, 35 * kDays - 400, 0}) {
        SCOPED_TRACE(offset);
        scroll.setContentOffset(QPoint(offset, 0));
        std::tie(first, last) = shownDays();
        EXPECT_LE(first, std::max(0.0, dayAt(offset)));
        // One day more than is in sight, because the line running out over the right edge needs
        // its next point to be drawn. The last day, 1999, caps this at the end of the plot.
        EXPECT_GE(last, std::min(kDays - 1.0, dayAt(offset + 400) + 1));
        EXPECT_LT(last - first, 100.0);
    }
    // Taken out of the scroll view it has every point.
    host->setParent(nullptr);
    host->resize(400, 300);
    host->show();
    host->layoutIfNeeded();
    EXPECT_EQ(host->chartSeries(0)->points().size(), kDays);
}

TEST_F(GraphHostingViewTest, WithoutTheChartModuleTheAxesShowAndSayThatTheChartCannotBeDrawn) {
    QString errors;
    EXPECT_EQ(platform::ModuleLoader::load("libwt-nonexistent", &errors), nullptr);
    EXPECT_TRUE(errors.contains("libwt-nonexistent")) << errors.toStdString();

    // A null factory makes the module count as absent, while an empty optional, set further down,
    // lifts the override. The setting is static, so it has to be lifted for the tests that follow
    // in the same process.
    platform::ChartModule::setCanvasFactoryOverride(nullptr);
    auto bare = std::make_unique<GraphHostingView>();
    bare->resize(400, 300);
    auto drawn = std::make_shared<XYGraph>();
    bare->setHostedGraph(drawn);
    drawn->setPlotAreaFramePadding(QMarginsF(50, 0, 0, 60));
    Points points;
    points.ys = {3, 7};
    drawn->addLinePlot().setDataSource(&points);
    bare->layoutIfNeeded();
    platform::ChartModule::setCanvasFactoryOverride(std::nullopt);
    EXPECT_TRUE(bare->chartUnavailable());
    EXPECT_EQ(bare->chart(), nullptr);
    EXPECT_EQ(bare->chartSeries(0), nullptr);
    // The plot loads its numbers even when there is no chart to feed them to.
    EXPECT_EQ(drawn->plots().front()->points().size(), 2U);
    const QImage picture = bare->grab().toImage();
    // The x axis line in its default black, and the text in the plot area.
    const QLineF axis = bare->axisLine(drawn->xAxis());
    EXPECT_LT(picture.pixelColor(axis.center().toPoint()).lightness(), 100);
    int dark = 0;
    // Two pixels are cut from each side to keep the axis lines along the edges out of the count,
    // so that the dark pixels come from the text.
    const QRect area = drawn->plotAreaRect(bare->size()).toRect().adjusted(2, 2, -2, -2);
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            dark += picture.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);
    // The one made with the module draws.
    host->layoutIfNeeded();
    EXPECT_FALSE(host->chartUnavailable());
    EXPECT_NE(host->chart(), nullptr);
}

TEST_F(GraphHostingViewTest, APaintOfAStripDrawsEveryLabelReachingIntoIt) {
    constexpr int kDays = 40;
    host->resize(35 * kDays, 300);
    graph->setXRange({0, kDays});
    XYAxis& x = graph->xAxis();
    x.setLabelingPolicy(XYAxis::LabelingPolicy::None);
    std::vector<platform::AxisLabel> labels;
    for (int day = 0; day < kDays; ++day) {
        labels.push_back({QDate(2021, 3, 1).addDays(day).toString("yyyy-MM-dd"), x.labelTextStyle(),
                          static_cast<double>(day), 7.0, std::numbers::pi / 4.0});
    }
    x.setAxisLabels(labels);
    host->show();
    host->layoutIfNeeded();
    // The whole view painted in one go is the reference for the strips.
    QImage whole(host->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    host->render(&whole);
    // Strips as scrolling uncovers them, narrow and wide, each painted on its own.
    QImage strips(host->size(), QImage::Format_ARGB32_Premultiplied);
    strips.fill(Qt::white);
    int painted = 0;
    // The widths run 3, 10, 31, 94, 89, 74 and so on. The remainder plus 1 lies between 1 and 97,
    // so a strip is never empty and the loop always moves on.
    for (int width = 3; painted < host->width(); width = width * 3 % 97 + 1) {
        const QRect strip(painted, 0, std::min(width, host->width() - painted), host->height());
        // The region limits the paint to the strip, and the target offset puts it back where it
        // belongs in the picture.
        host->render(&strips, strip.topLeft(), QRegion(strip));
        painted += strip.width();
    }
    // A label left out because its tick lies outside the strip, though its slanted text reaches
    // in, would show up here as a difference.
    EXPECT_EQ(strips, whole);
    // The labels hang below the x axis (at 200).
    int inked = 0;
    for (int row = 201; row < host->height(); ++row) {
        for (int column = 0; column < host->width(); ++column) {
            inked += whole.pixel(column, row) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    // Two blank pictures would be equal too, so this makes sure that labels were drawn at all.
    EXPECT_GT(inked, 1000);
}

// The host view draws a label at its baseline, where centring the text in its own box puts it.
TEST_F(GraphHostingViewTest, ALabelDrawnAtItsBaselineLooksAsCentredInItsBox) {
    const QFont font = platform::TextStyle{}.font();
    const QFontMetricsF metrics(font);
    for (const QString& text : {QString("2021-03-01"), QString("0"), QString("105"), QString("2024-12-31")}) {
        for (const double rotation : {0.0, -45.0, -90.0}) {
            // The fractions bring in rounding to whole pixels, where the two ways of placing the
            // text could drift apart.
            for (const QPointF anchor : {QPointF(40, 40), QPointF(40.25, 41.5), QPointF(39.7, 40.375)}) {
                SCOPED_TRACE(QString("%1 %2 %3,%4")
                                 .arg(text)
                                 .arg(rotation)
                                 .arg(anchor.x())
                                 .arg(anchor.y())
                                 .toStdString());
                // The box ends at the anchor and is centred on its height, so after the turn the
                // text still ends at the anchor.
                const QRectF box(-metrics.horizontalAdvance(text), -metrics.height() / 2.0,
                                 metrics.horizontalAdvance(text), metrics.height());
                // Both ways of writing get the same fresh image, hints, position and rotation,
                // which leaves the drawText call as the one difference.
                const auto draw = [&](const std::function<void(QPainter&)>& write) {
                    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.translate(anchor);
                    painter.rotate(rotation);
                    painter.setFont(font);
                    write(painter);
                    return image;
                };
                const QImage centred = draw([&](QPainter& p) { p.drawText(box, Qt::AlignCenter, text); });
                const QImage atBaseline = draw([&](QPainter& p) {
                    // drawText with a point takes the baseline, which lies one ascent below the
                    // top of the box.
                    p.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
                });
                EXPECT_EQ(atBaseline, centred);
            }
        }
    }
}
