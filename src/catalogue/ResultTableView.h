#pragma once

#include "platform/ui/TableView.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The records table: per exercise, the sum of its results over the past 7 days, the past month or the
// whole history, read afresh from the user database at every load. It is its own data source.
class ResultTableView : public platform::TableView, public platform::TableViewDataSource {
    Q_OBJECT
public:
    explicit ResultTableView(QWidget* parent = nullptr);

    // Keys of a record.
    static QString exerciseIdKey() { return QStringLiteral("ExerciseId"); }
    static QString sumKey() { return QStringLiteral("ResultSumKeySum"); }
    static QString cellIdentifier() { return QStringLiteral("ResultViewCell"); }
    // Tags of a cell's two labels.
    static constexpr int valueLabelTag() { return 1; }
    static constexpr int nameLabelTag() { return 2; }

    void showPast7Days();
    void showPastMonth();
    void showTotal();
    void loadData();

    // The table's own questions keep their names beside the data source's answers.
    using platform::TableView::cellForRowAtIndexPath;
    using platform::TableView::numberOfRowsInSection;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    QString titleForHeaderInSection(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;

    // 0 the whole history, 1 the past month, 2 the past 7 days.
    int historyLength = 0;
    QList<QVariantMap> records;
};
