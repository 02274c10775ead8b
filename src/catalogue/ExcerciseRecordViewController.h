#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Ui {
class ExcerciseRecordViewController;
}
class PlotViewController;
class QPushButton;
class ResultTableView;

// Per-exercise sums over a period, with a confirmed reset of the whole history, and the day-sum graph of a
// tapped exercise sliding in beside the list. Nothing in the trainer opens it; it must sit on a
// navigation stack, since its RETURN goes back to the stack's root.
class ExcerciseRecordViewController : public platform::ViewController, public platform::TableViewDelegate {
    Q_OBJECT
public:
    ExcerciseRecordViewController();
    ~ExcerciseRecordViewController() override;

    // How long the graph stays in the window after it has begun to slide out.
    static constexpr platform::Seconds graphRemovalDelay() { return platform::Seconds(0.5); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void showPast7Days();
    void showPastMonth();
    void showTotal();
    void reset();
    void alertshow();
    void reset_all_tdata();
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void back();

    QPushButton* weekButton = nullptr;
    QPushButton* monthButton = nullptr;
    QPushButton* totalButton = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* backButton = nullptr;
    ResultTableView* resultTableView = nullptr;
    QPushButton* graphTitle = nullptr;

    bool showingGraph = false;
    std::shared_ptr<PlotViewController> plotViewController;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOutlets(Ui::ExcerciseRecordViewController& form);
    void setPeriodAndResetEnabled(bool enabled);
    void slide(QWidget* graphView, int direction);

    platform::ScreenForm<Ui::ExcerciseRecordViewController> m_form;
};
