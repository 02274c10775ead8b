// The graph benchmark's reference, a bare Qt Charts line, in a module of its own, so that the benchmark
// maps Qt Charts only as the trainer does: when a chart is first made.
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>

// A plain chart of `points`, shown and painted at phone size, as wide as the graph screen's content (35
// points a day); the milliseconds it took.
extern "C" Q_DECL_EXPORT double wt_reference_chart(const QList<QPointF>* points, double maxY) {
    QElapsedTimer timer;
    timer.start();
    QWidget window;
    window.resize(390, 844);
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* series = new QLineSeries;
    series->replace(*points);
    series->setPointsVisible(true);
    chart->addSeries(series);
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setRange(0, static_cast<double>(points->size()));
    y->setRange(0, maxY);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    auto* view = new QChartView(chart, &window);
    view->setGeometry(0, 0, std::max(390, 35 * static_cast<int>(points->size())), 844);
    window.show();
    QCoreApplication::sendPostedEvents();
    window.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}
