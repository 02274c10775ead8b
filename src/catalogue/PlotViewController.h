#pragma once

#include "platform/graph/LinePlot.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace Ui {
class PlotViewController;
}
namespace platform {
class Bundle;
class GraphHostingView;
class ScrollView;
class XYGraph;
} // namespace platform
class QPushButton;

// The graph of one exercise's day sums: one step along x per recorded day, in date order, the day's sum
// along y, as an orange line with dots that scrolls sideways when the days do not fit.
//
// Open it with `auto graph = std::make_shared<PlotViewController>(exerciseId);` and push it.
class PlotViewController : public platform::ViewController, public platform::PlotDataSource {
    Q_OBJECT
public:
    // Reads the exercise's day sums at once, so they exist before the view loads.
    explicit PlotViewController(int exerciseId);
    // The screen with the interface file `nibName` from `bundle` (none: the main bundle); nullptr when
    // no such interface file builds this screen.
    static std::shared_ptr<PlotViewController>
    initWithNibName(const QString& nibName, const platform::Bundle* bundle, int exerciseId);
    ~PlotViewController() override;

    // Readies the first graph while `screen`, one tap away from it, shows: Qt Charts loads on a worker
    // thread, and a moment later, after that screen's frame, the date labels' glyphs are drawn once.
    static void prepare(platform::ViewController& screen);

    // Keys of a record of dataForPlot.
    static QString exerciseDateKey() { return QStringLiteral("ExerciseDateKey"); }
    static QString daySumKey() { return QStringLiteral("DaySumKey"); }
    // One drawn day: its date as stored and its sum. Plain fields rather than a map, since a long
    // history reads thousands of them before the first frame.
    struct DayRecord {
        QString date;
        int sum = 0;
        // The value under exerciseDateKey() or daySumKey(); none under another key.
        QVariant value(const QString& key) const;
        bool operator==(const DayRecord&) const = default;
    };
    // Width given to each day at least.
    static constexpr int dayWidth() { return 35; }

    void loadData();
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void BtnClickedBack();

    int numberOfRecordsForPlot(platform::LinePlot* plot) override;
    std::optional<double> numberForPlot(platform::LinePlot* plot, platform::PlotField field,
                                        int index) override;

    int exerciseId = 0;
    // One record per drawn day, in ascending date order.
    QList<DayRecord> dataForPlot;
    int maxDaySum = 0;
    std::shared_ptr<platform::XYGraph> graph;

    platform::GraphHostingView* hostingView = nullptr;
    platform::ScrollView* m_ctrlScrollView = nullptr;
    QPushButton* m_ctrlBtnTile = nullptr;
    QPushButton* m_ctrlBtnBack = nullptr;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOutlets(Ui::PlotViewController& form);
    void fitTitle();
    QString m_title;
    platform::ScreenForm<Ui::PlotViewController> m_form;
};
