#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace Ui {
class SessionSelectorViewController;
}
namespace platform {
class ScrollView;
struct Notification;
} // namespace platform
class QLabel;
class QPushButton;
class SessionItemView;

// Lets the user choose the current session from a grid of numbered tiles, one per session of the plan;
// the highlighted session is named with its six exercises, and Select makes it the current one.
class SessionSelectorViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit SessionSelectorViewController(QString nibName = QStringLiteral("SessionSelectorViewController"));
    ~SessionSelectorViewController() override;

    void viewDidLoad() override;
    // Says so when the plan cannot be read.
    void viewDidAppear(bool animated) override;
    // Lays the grid out at the first layout pass only; later size changes leave it as it is.
    void viewDidLayoutSubviews() override;

    void addSessions();
    void arrangeSessions();
    void makeSessionFrameNormal(int index);
    void makeSessionFrameBigger(int index);
    // Fills one exercise label with the name of the id at `position`; leaves it alone past the ids.
    void setExerciseName(const QStringList& ids, int position, QLabel* label);
    void handleSessionItemTapped(const platform::Notification& notification);
    // Takes the tiles out of the grid; the tile array keeps them.
    void removeAllViews();
    void BtnClickedBack();
    void BtnClickedSelect();

    // How long a tap's change of highlight moves and recolours the two tiles ("animateViewChange").
    static constexpr platform::Seconds highlightDuration() { return platform::Seconds(0.5); }

    QLabel* m_ctrlLblSessionNo = nullptr;
    QLabel* m_ctrlLblExer1 = nullptr;
    QLabel* m_ctrlLblExer2 = nullptr;
    QLabel* m_ctrlLblExer3 = nullptr;
    QLabel* m_ctrlLblExer4 = nullptr;
    QLabel* m_ctrlLblExer5 = nullptr;
    QLabel* m_ctrlLblExer6 = nullptr;
    QPushButton* m_ctrlBtnSelect = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;
    platform::ScrollView* m_ctrlScrollView = nullptr;
    QPushButton* backButton = nullptr;
    int m_iSelectedIndex = 0;
    // Exercise id ("%d") -> name.
    QMap<QString, QString> m_DictExerciseInfos;
    // Session number ("%d", 1-based) -> "%d,%d,%d,%d,%d,%d" of its exercise ids.
    QMap<QString, QString> m_DictSessionInfos;
    // Tile i stands for session index i. Tiles in the grid belong to it; removed ones are deleted here.
    std::vector<QPointer<SessionItemView>> m_arrSessionViews;
    bool m_bLoaded = false;
    // False when the plan cannot be read: then nothing is selected or stored.
    bool m_bPlanReadable = true;
    bool m_bPlanProblemShown = false;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::SessionSelectorViewController& form);
    SessionItemView* tileAt(int index) const;
    // Portrait stacks the details under the grid; a landscape screen sets them beside it.
    void chooseArrangement();

    platform::ScreenForm<Ui::SessionSelectorViewController> m_form;
};
