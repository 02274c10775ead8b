#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class ExerciseViewController;
class ExerciseViewController_iPad;
} // namespace Ui
namespace platform {
class AudioPlayer;
class ImageView;
class TextView;
class Timer;
} // namespace platform
class QLabel;
class QPushButton;

// The exercise screen: one exercise of the current session with its pictures, target and timers, and
// the buttons that move the workout on.
class ExerciseViewController : public platform::ViewController {
    Q_OBJECT
public:
    // "ExerciseViewController", or "ExerciseViewController_iPad" for the tablet form.
    explicit ExerciseViewController(QString nibName);
    ~ExerciseViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Loading and showing.
    void databaseread();
    void readexrcise();
    void readexrcisetable();
    void SetAllReadedData();
    void imageshow();
    void Start_Image_Show();
    void showExercise(int exerciseId, bool showTips);
    void playsound();
    void MusicStartTimerCalled();

    // The workout flow.
    void StartTimer();
    void StartCountDownTimerCalled();
    void Do_Start_Timer();
    void timeractive();
    void NextExercise_name();
    void read_nextexe_name();
    void Next_readexrcise();
    void next_a();
    void previous_a();
    void finis_a();
    // The rest page's Next: the exercise after the one just rested from, or the session end.
    void NextExercise();
    void alertshow();

    QStringList Session_ID;
    std::unique_ptr<platform::AudioPlayer> player;
    int exer1 = 0;
    int exer2 = 0;
    int exer3 = 0;
    int exer4 = 0;
    int exer5 = 0;
    int exer6 = 0;
    int sec = 0;
    int Tactive = 0;
    int next_p = 0;
    QString exer_description;
    QString name;
    QString picture;
    QString picturetwo;
    std::shared_ptr<platform::Timer> timer;
    std::shared_ptr<platform::Timer> m_MusicStartTimer;
    int m_iPopupTag = 0;
    std::shared_ptr<platform::Timer> m_StartCountDownTimer;
    int m_iStartCountDownNo = 0;

    platform::ImageView* exercise_TransparentImage = nullptr;
    platform::TextView* description = nullptr;
    QPushButton* next_o = nullptr;
    QPushButton* previous_o = nullptr;
    QPushButton* finish_o = nullptr;
    QPushButton* startT_o = nullptr;
    QLabel* exercise_name = nullptr;
    QLabel* times_left = nullptr;
    QLabel* Session_no = nullptr;
    QLabel* m_ctrlStartCountDown = nullptr;

protected:
    QWidget* loadView() override;

private:
    template <typename Form> void takeOutlets(Form& form);
    // The exercise id at a session position 0 to 5; 0 outside.
    int exerciseAt(int position) const;
    // Titles START/STOP and puts it on its background picture.
    void setStartButton(bool running);
    // Stops the running exercise, as NEXT and PREVIOUS do before moving.
    void stopRunningExercise();
    // Stops and forgets both flow timers.
    void stopTimers();
    // The sound-effect recipe: a new player for the bundle's wav, played from the start at full volume.
    void playEffect(const QString& soundName);
    void pushRestpage();
    // Moves the session on after its sixth exercise, back to the first after the last.
    void advanceSession();
    // One exercise on, or the session end after the sixth.
    void stepToNextExercise(bool retitleStart);

    platform::ScreenForm<Ui::ExerciseViewController, Ui::ExerciseViewController_iPad> m_form;
    // Covered by a rest page or the session end, or gone: the pictures wait until it shows again.
    bool m_bCovered = false;
};
