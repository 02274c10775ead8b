#include "catalogue/PlotViewController.h"

#include "ui_PlotViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Timer.h"
#include "platform/graph/ChartModule.h"
#include "platform/graph/ChartStyle.h"
#include "platform/graph/GraphHostingView.h"
#include "platform/graph/XYGraph.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Style.h"

#include <QEvent>
#include <QPushButton>
#include <QStyleOptionButton>

#include <algorithm>
#include <numbers>

using platform::localized;

namespace {

const QString kInterfaceName = QStringLiteral("PlotViewController");
// Room for the days of most users without growing.
constexpr int kExpectedDays = 500;
constexpr double kLabelRotation = std::numbers::pi / 4.0;

} // namespace

PlotViewController::PlotViewController(int exercise) : ViewController(kInterfaceName), exerciseId(exercise) {
    // Qt Charts loads on a worker thread while the day sums are read.
    platform::ChartModule::prepare();
    loadData();
}

std::shared_ptr<PlotViewController>
PlotViewController::initWithNibName(const QString& nibName, const platform::Bundle*, int exercise) {
    // The forms are built into the program, so every bundle has the same one.
    if (nibName != kInterfaceName) {
        return nullptr;
    }
    return std::make_shared<PlotViewController>(exercise);
}

void PlotViewController::prepare(platform::ViewController& screen) {
    platform::ChartModule::prepare();
    static bool drawn = false;
    if (drawn || !screen.isViewLoaded()) {
        return;
    }
    drawn = true;
    const double ratio = screen.view()->devicePixelRatioF();
    static const char target = 0;
    // After the screen's frame, not inside it; about a millisecond the first graph no longer spends.
    platform::performAfterDelay(&target, platform::Seconds(0.1), [ratio] {
        const platform::TextStyle labels;
        // The dates, turned; the sums, straight.
        platform::GraphHostingView::prepareLabelGlyphs(labels, kLabelRotation, QStringLiteral("0123456789-"),
                                                       ratio);
        platform::GraphHostingView::prepareLabelGlyphs(labels, 0.0, QStringLiteral("0123456789"), ratio);
        // The exercises' names, which the graph's title reads.
        if (ExercisesAppDelegate* delegate = ExercisesAppDelegate::shared()) {
            delegate->getExerciseName(0);
        }
    });
}

PlotViewController::~PlotViewController() {
    // A host view taken out by Back belongs to no view any more.
    if (hostingView && !hostingView->parent()) {
        delete hostingView;
    }
}

namespace {

const QString kDaySums =
    QStringLiteral("SELECT ExerciseDate, sum(Achieved) from Achievement where ExerciseId=? "
                   "group by ExerciseDate order by ExerciseDate");
// The rows behind the day sums, in the same order: a long history's days are added up here at half the
// statement's cost, since SQLite makes and drops an aggregate and copies of the date for every day.
const QString kDayRows =
    QStringLiteral("SELECT ExerciseDate, Achieved from Achievement where ExerciseId=? order by ExerciseDate");

using DayRecord = PlotViewController::DayRecord;

// The day sums from the rows, as the grouping statement gives them: one per date (NULL dates together),
// NULL results left out, the sum read as an int. False when a row's value is one whose sum SQLite works
// out otherwise (a date not stored as text, a result not stored as a whole number), a sum leaves 64 bits
// (an error in SQLite) or the read fails: then only the statement itself gives its sums.
bool addUpDays(db::Connection& connection, int exerciseId, const auto& take) {
    db::Statement rows = connection.prepare(kDayRows);
    rows.bindInt(1, exerciseId);
    bool inDay = false;
    bool nullDate = false;
    QByteArray date;
    qint64 sum = 0;
    const auto endDay = [&] {
        if (inDay && !nullDate) {
            take(DayRecord{QString::fromUtf8(date), static_cast<int>(sum)});
        }
    };
    while (rows.step()) {
        const db::ValueType dateType = rows.columnType(0);
        if (dateType != db::ValueType::Text && dateType != db::ValueType::Null) {
            return false;
        }
        const bool isNull = dateType == db::ValueType::Null;
        const QByteArrayView bytes = isNull ? QByteArrayView() : rows.columnBytes(0);
        if (!inDay || isNull != nullDate || (!isNull && bytes != date)) {
            endDay();
            inDay = true;
            nullDate = isNull;
            // In place: the day's bytes are copied without a new buffer for each day.
            date.resize(bytes.size());
            std::copy(bytes.begin(), bytes.end(), date.begin());
            sum = 0;
        }
        const db::ValueType achievedType = rows.columnType(1);
        if (achievedType == db::ValueType::Null) {
            continue;
        }
        if (achievedType != db::ValueType::Integer ||
            __builtin_add_overflow(sum, rows.columnInt64(1), &sum)) {
            return false;
        }
    }
    if (!rows.done()) {
        return false;
    }
    endDay();
    return true;
}

} // namespace

void PlotViewController::loadData() {
    maxDaySum = 0;
    dataForPlot.clear();
    dataForPlot.reserve(kExpectedDays);
    db::Connection connection(Utility::getUserDataPath(), db::Connection::Mode::ReadOnly);
    const auto take = [this](DayRecord day) {
        if (day.sum < 1) {
            return;
        }
        maxDaySum = std::max(maxDaySum, day.sum);
        dataForPlot.append(std::move(day));
    };
    if (addUpDays(connection, exerciseId, take)) {
        return;
    }
    maxDaySum = 0;
    dataForPlot.clear();
    db::Statement statement = connection.prepare(kDaySums);
    statement.bindInt(1, exerciseId);
    while (statement.step()) {
        if (statement.columnIsNull(0)) {
            continue;
        }
        take(DayRecord{statement.columnText(0), statement.columnInt(1)});
    }
}

void PlotViewController::takeOutlets(Ui::PlotViewController& form) {
    hostingView = form.hostingView;
    m_ctrlScrollView = form.m_ctrlScrollView;
    m_ctrlBtnTile = form.m_ctrlBtnTile;
    m_ctrlBtnBack = form.m_ctrlBtnBack;
}

QWidget* PlotViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    // The title's button does nothing: screen readers hear a heading, not a button to press.
    platform::Accessibility::setRole(m_ctrlBtnTile, QAccessible::Heading);
    Utility::styleBackButton(m_ctrlBtnBack);
    connect(m_ctrlBtnBack, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    m_ctrlScrollView->installEventFilter(this);
    return view;
}

void PlotViewController::viewDidLoad() {
    const std::optional<QString> name = ExercisesAppDelegate::shared()
                                            ? ExercisesAppDelegate::shared()->getExerciseName(exerciseId)
                                            : std::nullopt;
    m_ctrlBtnBack->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBtnBack);
    m_title = name.value_or(QString());
    m_ctrlBtnTile->setText(m_title);
    m_ctrlBtnTile->setAccessibleName(m_title);
    m_ctrlBtnTile->installEventFilter(this);
    setFirstFocus(m_ctrlBtnBack);
    // Arrow keys move the days sideways; the screen reader names the graph after its exercise.
    m_ctrlScrollView->setScrollsByKeyboard(true);
    m_ctrlScrollView->setAccessibleName(name.value_or(QString()));

    m_ctrlScrollView->addSubview(hostingView);

    graph = std::make_shared<platform::XYGraph>(QRectF());
    hostingView->setCollapsesLayers(false);
    hostingView->setHostedGraph(graph);

    graph->setPaddingLeft(0.0);
    graph->setPaddingRight(20.0);
    graph->setPaddingTop(20.0);
    graph->setPaddingBottom(0.0);
    graph->setPlotAreaFramePaddingLeft(50.0);
    graph->setPlotAreaFramePaddingBottom(80.0);

    const int days = static_cast<int>(dataForPlot.size());
    graph->setXRange({0.0, static_cast<double>(days)});
    // In 64 bits: the largest day sums would pass an int's range.
    graph->setYRange({0.0, static_cast<double>((qint64(maxDaySum) / 10) * 10 + 14)});

    const platform::LineStyle axisLine{1.0, platform::chartOrange()};
    for (platform::XYAxis* axis : {&graph->xAxis(), &graph->yAxis()}) {
        axis->setAxisLineStyle(axisLine);
        axis->setMajorTickLineStyle(std::nullopt);
        axis->setMinorTickLineStyle(std::nullopt);
    }

    platform::XYAxis& x = graph->xAxis();
    x.setMajorIntervalLength(1.0);
    x.setLabelRotation(kLabelRotation);
    x.setLabelingPolicy(platform::XYAxis::LabelingPolicy::None);

    platform::XYAxis& y = graph->yAxis();
    y.setMajorIntervalLength(maxDaySum < 50 ? 5.0 : 10.0);
    y.setLabelFormatter(platform::NumberFormatter{});
    y.setLabelingPolicy(platform::XYAxis::LabelingPolicy::FixedInterval);

    std::vector<platform::AxisLabel> labels;
    labels.reserve(static_cast<std::size_t>(days));
    for (int i = 0; i < days; ++i) {
        labels.push_back(platform::AxisLabel{dataForPlot.at(i).date, x.labelTextStyle(),
                                             static_cast<double>(i), x.labelOffset() + x.majorTickLength(),
                                             kLabelRotation});
    }
    x.setAxisLabels(std::move(labels));

    platform::LinePlot& plot = graph->addLinePlot();
    plot.setDataLineStyle(platform::LineStyle{2.0, platform::chartOrange(), 1.0});
    plot.setIdentifier(QStringLiteral("Day Sum Plot"));
    plot.setDataSource(this);

    platform::PlotSymbol symbol = platform::PlotSymbol::ellipsePlotSymbol();
    symbol.size = QSizeF(7.0, 7.0);
    symbol.fill = platform::ChartFill::fromColor(platform::chartOrange());
    platform::LineStyle outline;
    outline.lineColor = platform::chartBlack();
    symbol.lineStyle = outline;
    plot.setPlotSymbol(symbol);
}

bool PlotViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ctrlBtnTile && event->type() == QEvent::Resize) {
        fitTitle();
    }
    if (watched == m_ctrlScrollView) {
        if (event->type() == QEvent::Resize) {
            viewDidLayoutSubviews();
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The card shows the focus ring, since the chart covers the scroll view.
            m_form->graphCard->setProperty("keyboardFocus", event->type() == QEvent::FocusIn);
            platform::repolish(m_form->graphCard);
        }
    }
    return ViewController::eventFilter(watched, event);
}

void PlotViewController::viewDidLayoutSubviews() {
    if (!isViewLoaded() || !m_ctrlScrollView) {
        return;
    }
    const int needed = dayWidth() * static_cast<int>(dataForPlot.size());
    const int width = m_ctrlScrollView->width() > needed ? m_ctrlScrollView->width() : needed;
    const int height = m_ctrlScrollView->height();
    m_ctrlScrollView->setContentSize(QSize(width, height));
    if (hostingView && hostingView->parent()) {
        hostingView->setGeometry(0, 0, width, height);
    }
}

// A long name takes the room kept free to centre it, and is cut short with an ellipsis only when even
// that is not enough.
void PlotViewController::fitTitle() {
    QStyleOptionButton option;
    option.initFrom(m_ctrlBtnTile);
    option.text = m_title;
    const QRect contents =
        m_ctrlBtnTile->style()->subElementRect(QStyle::SE_PushButtonContents, &option, m_ctrlBtnTile);
    const int padding = m_ctrlBtnTile->width() - contents.width();
    const QFontMetrics metrics = m_ctrlBtnTile->fontMetrics();
    const int side = m_ctrlBtnBack->width() + m_form->topBar->spacing();
    const bool centred =
        metrics.horizontalAdvance(m_title) + padding <= m_form->topBar->geometry().width() - 2 * side;
    const int balance = centred ? m_ctrlBtnBack->width() : 0;
    if (m_form->topBarBalance->sizeHint().width() != balance) {
        m_form->topBarBalance->changeSize(balance, 10, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_form->topBar->invalidate();
    }
    m_ctrlBtnTile->setText(metrics.elidedText(m_title, Qt::ElideRight, contents.width()));
}

void PlotViewController::BtnClickedBack() {
    if (hostingView) {
        hostingView->hide();
        hostingView->setParent(nullptr);
    }
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

QVariant PlotViewController::DayRecord::value(const QString& key) const {
    if (key == exerciseDateKey()) {
        return date;
    }
    if (key == daySumKey()) {
        return sum;
    }
    return {};
}

int PlotViewController::numberOfRecordsForPlot(platform::LinePlot*) {
    return static_cast<int>(dataForPlot.size());
}

std::optional<double> PlotViewController::numberForPlot(platform::LinePlot*, platform::PlotField field,
                                                        int index) {
    if (index < 0 || index >= static_cast<int>(dataForPlot.size())) {
        return std::nullopt;
    }
    if (field == platform::PlotField::X) {
        return static_cast<double>(index);
    }
    return static_cast<double>(dataForPlot.at(index).sum);
}
