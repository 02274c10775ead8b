#pragma once

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

namespace platform {

// A row of a table, reusable by its identifier.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit TableViewCell(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString& identifier) { m_reuseIdentifier = identifier; }
    QMargins separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const QMargins& inset) { m_separatorInset = inset; }
    QMargins layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(const QMargins& margins) { m_layoutMargins = margins; }
    bool preservesSuperviewLayoutMargins() const { return m_preservesSuperviewMargins; }
    void setPreservesSuperviewLayoutMargins(bool preserves) { m_preservesSuperviewMargins = preserves; }
    void layoutIfNeeded();

private:
    QString m_reuseIdentifier;
    QMargins m_separatorInset{15, 0, 0, 0};
    QMargins m_layoutMargins{8, 8, 8, 8};
    bool m_preservesSuperviewMargins = true;
};

// A scrolling list of cells; the full table (data source, sections) grows on this.
class TableView : public QWidget {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // A cell waiting for reuse under that identifier, taken from the pool; nullptr when none.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    // Puts a cell back into the reuse pool.
    void enqueueReusableCell(TableViewCell* cell);

private:
    std::vector<QPointer<TableViewCell>> m_reusable;
};

} // namespace platform
