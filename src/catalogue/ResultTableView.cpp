/*
 * Shows, per exercise, the sum of what was achieved in the chosen period. The three show methods
 * set historyLength and reload; the reload asks this same object for the row count, the heading
 * and the cells. The row count is where the database is read: it refills records, which the cells
 * then index by row. So historyLength has to be set before a reload, and records is only current
 * once the count has been asked for.
 */
#include "catalogue/ResultTableView.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>

using platform::localized;

namespace {

constexpr int kExpectedRecords = 10;

// Calendar days a period looks back; 0 for the whole history.
int periodDays(int historyLength) {
    // Any value but 1 and 2 means no date limit, just as titleForHeaderInSection calls any such
    // value the total. A new period needs a case in both switches, or heading and sums disagree.
    switch (historyLength) {
    case 2:
        return 7;
    case 1:
        return 30;
    default:
        return 0;
    }
}

// A missing name or unit becomes an empty text, so the row still appears with its sum.
QString exerciseText(std::optional<QString> text) {
    return text.value_or(QString());
}

} // namespace

ResultTableView::ResultTableView(QWidget* parent) : TableView(parent) {
    setDataSource(this);
}

void ResultTableView::showPast7Days() {
    // Set before the reload, which reads it for both the query and the heading.
    historyLength = 2;
    reloadData();
}

void ResultTableView::showPastMonth() {
    historyLength = 1;
    reloadData();
}

void ResultTableView::showTotal() {
    historyLength = 0;
    reloadData();
}

void ResultTableView::loadData() {
    // Emptied first, so a period without results leaves no rows of the period shown before.
    records.clear();
    records.reserve(kExpectedRecords);
    db::Connection connection(Utility::getUserDataPath(), db::Connection::Mode::ReadOnly);
    // Declared after the connection and therefore destroyed before it, on every way out of the
    // method.
    db::Statement statement;
    const int days = periodDays(historyLength);
    if (days == 0) {
        statement = connection.prepare(
            QStringLiteral("SELECT ExerciseId, sum(Achieved) from Achievement group by ExerciseId"));
    } else {
        // Calendar days back from today, so that a change to or from summer time moves no day in or out.
        const QDate today = platform::Clock::now().date();
        // Year first with padded months and days, so comparing as text gives date order. With 7
        // days on 2024-03-15 the cut-off is 2024-03-08; the comparison is strict, so dates in this
        // form count from 2024-03-09, seven days with today included.
        const QString cutOff = today.addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
        statement = connection.prepare(QStringLiteral(
            "SELECT ExerciseId, sum(Achieved) from Achievement where ExerciseDate > ? group by ExerciseId"));
        statement.bindText(1, cutOff);
    }
    while (statement.step()) {
        const int exerciseId = statement.columnInt(0);
        const int sum = statement.columnInt(1);
        // Exercises whose sum is below 1 get no row, so a row number is a position in records and
        // not an exercise id.
        if (exerciseId >= 1 && sum >= 1) {
            records.append(QVariantMap{{exerciseIdKey(), exerciseId}, {sumKey(), sum}});
        }
    }
}

int ResultTableView::numberOfRowsInSection(platform::TableView*, int) {
    // Each count runs the query again and replaces records, so no reference into the list may be
    // kept across this call.
    loadData();
    return static_cast<int>(records.size());
}

QString ResultTableView::titleForHeaderInSection(platform::TableView*, int) {
    QString period;
    switch (historyLength) {
    case 1:
        period = localized(QStringLiteral("Past Month"));
        break;
    case 2:
        period = localized(QStringLiteral("Past 7 Days"));
        break;
    default:
        period = localized(QStringLiteral("Total"));
        break;
    }
    return platform::format(QStringLiteral("%@ (%@)"), {localized(QStringLiteral("Results")), period});
}

platform::TableViewCell* ResultTableView::cellForRowAtIndexPath(platform::TableView*,
                                                                const platform::IndexPath& indexPath) {
    platform::TableViewCell* cell = dequeueReusableCell(cellIdentifier());
    QLabel* valueLabel = nullptr;
    QLabel* nameLabel = nullptr;
    if (cell) {
        // The cast gives null when the tagged view is absent or is no label, hence the checks
        // before the texts are set.
        valueLabel = qobject_cast<QLabel*>(platform::viewWithTag(cell, valueLabelTag()));
        nameLabel = qobject_cast<QLabel*>(platform::viewWithTag(cell, nameLabelTag()));
    } else {
        cell = new platform::TableViewCell(platform::TableViewCell::CellStyle::Default, cellIdentifier());
        const QRect bounds = cell->rect();
        valueLabel = new QLabel(cell->contentView());
        // The two labels share the width without overlapping: in a cell 320 wide whose bounds
        // start at 0, the name runs from 10 to 240 and the value from 240 to 320.
        valueLabel->setGeometry(bounds.width() - 80, bounds.y(), 80, bounds.height());
        platform::setTag(valueLabel, valueLabelTag());
        nameLabel = new QLabel(cell->contentView());
        nameLabel->setGeometry(bounds.x() + 10, bounds.y(), bounds.width() - 90, bounds.height());
        platform::setTag(nameLabel, nameLabelTag());
        for (QLabel* label : {valueLabel, nameLabel}) {
            label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        }
    }
    // A row outside records still gets a cell, not null, and its labels are left as they are.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(records.size())) {
        return cell;
    }
    const QVariantMap& record = records[indexPath.row];
    const int exerciseId = record.value(exerciseIdKey()).toInt();
    ExercisesAppDelegate* delegate = ExercisesAppDelegate::shared();
    cell->textLabel()->setStyleSheet(QStringLiteral("background: transparent;"));
    if (nameLabel) {
        nameLabel->setText(delegate ? exerciseText(delegate->getExerciseName(exerciseId)) : QString());
    }
    if (valueLabel) {
        // A sum of 120 with the unit "reps" reads "120 reps".
        valueLabel->setText(
            platform::format(QStringLiteral("%d %@"),
                             {record.value(sumKey()).toInt(),
                              delegate ? exerciseText(delegate->getExerciseUnit(exerciseId)) : QString()}));
    }
    // The cell is its own content view, so it already shows that view's background.
    return cell;
}
