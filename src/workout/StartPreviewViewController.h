#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class StartPreviewViewController;
class StartPreviewViewController_iPad;
} // namespace Ui
class QLabel;
class QPushButton;
class StartPreviewDayView;

// The screen between the home screen and the exercise screen: a paging strip of the plan's sessions
// above the table of the selected session's exercises and targets. The targets are read 0.1 s after
// loading, behind the busy overlay.
class StartPreviewViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::ScrollViewDelegate {
    Q_OBJECT
public:
    // "StartPreviewViewController", or "StartPreviewViewController_iPad" for the tablet form.
    explicit StartPreviewViewController(QString nibName);
    ~StartPreviewViewController() override;

    static constexpr platform::Seconds loadDelay() { return platform::Seconds(0.1); }
    // The page covering the middle of a strip `width` wide scrolled to `x`, held within 0 to count - 1;
    // half a page exactly selects the later page.
    static int pageForOffset(double x, double width, int count);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void getDataInfos();
    void addSessions();
    void arrangeSessions();
    void updateDataWhenScrollChanged();
    // Pages the strip to a session tile chosen by key or by a screen reader.
    void showSession(int index);
    void Make_Busy();
    void Make_Ready();
    void removeAllViews();
    void BtnClickedStart();
    void BtnClickedBack();
    QString getExerciseName(const QStringList& ids, int position) const;
    QString getExerciseReps(const QStringList& ids, int position) const;
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);

    int numberOfSectionsInTableView(platform::TableView* table) override;
    QString titleForHeaderInSection(platform::TableView* table, int section) override;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(platform::ScrollView* scrollView) override;

    QLabel* m_ctrlLblTitle = nullptr;
    QPushButton* m_ctrlBtnBack = nullptr;
    QPushButton* m_ctrlBtnStart = nullptr;
    platform::ScrollView* m_ctrlScrollView = nullptr;
    platform::TableView* m_ctrlTable = nullptr;

    int m_iSelectedIndex = 0;
    QMap<QString, QString> m_DictSessionInfos;
    QMap<QString, QString> m_DictExerciseInfos;
    std::optional<QMap<QString, QString>> m_DictTargetInfos;
    // Owned: deleted with the screen or when replaced, unless they went with the strip already. One
    // entry per session; the tile in view and its neighbours come first, an entry is empty until its
    // tile has been made.
    std::vector<QPointer<StartPreviewDayView>> m_arrSessionViews;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How often a load waiting for the look-ups' index asks again.
    static constexpr platform::Seconds kIndexPoll = platform::Seconds(0.05);

    template <typename Form> void takeOutlets(Form& form);
    // getDataInfos once the look-ups read an index; `keep` holds the screen until then.
    void loadOnceIndexed(std::shared_ptr<platform::ViewController> keep);
    // The selected session's exercise ids in plan order; empty when the plan lacks the session.
    QStringList selectedSessionIds() const;
    void deleteSessionViews();
    // Tile `index`, made and placed when it is not there yet; nullptr when it cannot be made.
    StartPreviewDayView* makeTile(int index);
    // Makes the tiles not yet there a few at a time, nearest to the selected one first, once the
    // screen has been drawn.
    void scheduleRemainingTiles();

    platform::ScreenForm<Ui::StartPreviewViewController, Ui::StartPreviewViewController_iPad> m_form;
};
