#include "workout/ExerciseViewController.h"

#include "ui_ExerciseViewController.h"
#include "ui_ExerciseViewController_iPad.h"
#include "workout/RestpageViewController.h"
#include "workout/SessionEndViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/ST_SessionResult.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Style.h"
#include "platform/ui/TextView.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <vector>

using platform::localized;

namespace {

ExercisesAppDelegate* appDelegate() {
    return ExercisesAppDelegate::shared();
}

QString resourceDatabase() {
    auto* delegate = appDelegate();
    return delegate && !delegate->databasePath.isEmpty() ? delegate->databasePath
                                                         : Utility::getResourseDatabasePath();
}

// The button is as wide for its height as its picture, so the picture stretches without distortion;
// the text keeps clear of the symbol on the picture's left.
QString startButtonStyle(const QString& picturePath, const QString& fallbackColor) {
    if (picturePath.isEmpty()) {
        return QStringLiteral(
                   "QPushButton { background: %1; border: none; border-radius: 20px; color: white; }"
                   "QPushButton:focus { border: 3px solid #F5A623; outline: none; }")
            .arg(fallbackColor);
    }
    // The picture (with its play or stop sign, which the label makes room for) stays when focused: the
    // ring is drawn over it along its rounded ends.
    return QStringLiteral("QPushButton { border-image: url(\"%1\") 0 0 0 0 stretch stretch; border: none;"
                          " background: transparent; color: white; padding-left: 44px; }"
                          "QPushButton:pressed { color: #DDE6F4; }"
                          "QPushButton:focus { border: none; outline: none; }")
        .arg(picturePath);
}

// The focus ring over the Start button's picture, along the pill the picture draws.
class PillFocusRing : public QWidget {
public:
    explicit PillFocusRing(QPushButton* button) : QWidget(button), m_button(button) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        platform::Accessibility::setDecorative(this);
        button->installEventFilter(this);
        hide();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_button) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::Resize:
            case QEvent::StyleChange:
                follow();
                break;
            default:
                break;
            }
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF outline = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        platform::drawFocusRing(painter, outline, outline.height() / 2);
    }

private:
    void follow() {
        // Only over the picture; the plain colour's own border is its ring.
        const bool shown =
            m_button->hasFocus() && m_button->styleSheet().contains(QLatin1String("border-image"));
        setGeometry(m_button->rect());
        setVisible(shown);
        if (shown) {
            raise();
        }
    }

    QPushButton* m_button;
};

} // namespace

ExerciseViewController::ExerciseViewController(QString nibName) : ViewController(std::move(nibName)) {}

ExerciseViewController::~ExerciseViewController() {
    stopTimers();
    if (m_MusicStartTimer) {
        m_MusicStartTimer->invalidate();
        m_MusicStartTimer.reset();
    }
    platform::cancelPreviousPerformRequests(this);
}

template <typename Form> void ExerciseViewController::takeOutlets(Form& form) {
    exercise_TransparentImage = form.exercise_TransparentImage;
    description = form.description;
    next_o = form.next_o;
    previous_o = form.previous_o;
    finish_o = form.finish_o;
    startT_o = form.startT_o;
    new PillFocusRing(startT_o);
    exercise_name = form.exercise_name;
    times_left = form.times_left;
    Session_no = form.Session_no;
    m_ctrlStartCountDown = form.m_ctrlStartCountDown;
}

QWidget* ExerciseViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(nibName(), view, [this](auto& form) { takeOutlets(form); });
    // The buttons hidden during the count-down keep their place, so nothing jumps under the thumb.
    for (QPushButton* button : {startT_o, next_o, previous_o}) {
        platform::keepPlaceWhenHidden(button);
    }
    m_ctrlStartCountDown->hide();

    connect(startT_o, &QPushButton::clicked, this, [this] { StartTimer(); });
    connect(next_o, &QPushButton::clicked, this, [this] { next_a(); });
    connect(previous_o, &QPushButton::clicked, this, [this] { previous_a(); });
    connect(finish_o, &QPushButton::clicked, this, [this] { finis_a(); });
    return view;
}

void ExerciseViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The count-down hides START; the focus waits for it rather than landing on another button.
    setFirstFocus(startT_o);
    description->setAccessibleName(localized(QStringLiteral("Lang_Access_Description")));
    finish_o->setText(localized("RETURN"));
    setBackButton(finish_o);
    setStartButton(false);
    next_o->setText(localized("Lang_NEXT"));
    databaseread();
    showExercise(g_iCurrentExerciseId, true);
    Session_no->setText(platform::format(localized("Lang_Session_i"), {g_iStartSession + 1}));
    QPointer<ExerciseViewController> self(this);
    m_MusicStartTimer = platform::Timer::scheduled(platform::Seconds(0), false, [self](platform::Timer&) {
        if (self) {
            self->MusicStartTimerCalled();
        }
    });
    previous_o->setText(localized("Lang_Previous"));
}

void ExerciseViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    m_bCovered = false;
    // Back from a rest page or a presentation: the pictures move again.
    if (!exercise_TransparentImage->isAnimating()) {
        exercise_TransparentImage->startAnimating();
    }
}

void ExerciseViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Nobody watches the pictures while the screen is covered or gone.
    m_bCovered = true;
    exercise_TransparentImage->stopAnimating();
    // Leaving the stack (RETURN, PREVIOUS home or any other pop) ends whatever still counts; the
    // delegate may keep the screen itself alive a while longer.
    auto* navigation = navigationController();
    const bool staysOnStack =
        navigation && std::any_of(navigation->viewControllers().begin(), navigation->viewControllers().end(),
                                  [this](const auto& vc) { return vc.get() == this; });
    if (staysOnStack) {
        return;
    }
    if (Tactive == 1) {
        Tactive = 0;
        setStartButton(false);
    }
    stopTimers();
    m_ctrlStartCountDown->hide();
    if (m_MusicStartTimer) {
        m_MusicStartTimer->invalidate();
        m_MusicStartTimer.reset();
    }
    platform::cancelPreviousPerformRequests(this);
}

void ExerciseViewController::databaseread() {
    Session_ID.clear();
    {
        db::Connection connection(resourceDatabase(), db::Connection::Mode::ReadOnly);
        db::Statement statement =
            connection.prepare(g_iGender == 2 ? QStringLiteral("select * from sessionf where session_id")
                                              : QStringLiteral("select * from session where session_id"));
        while (statement.step()) {
            Session_ID.append(QString::asprintf("%i", statement.columnInt(0)));
        }
    }
    readexrcise();
}

void ExerciseViewController::readexrcise() {
    if (g_iStartSession < 0 || g_iStartSession >= Session_ID.size()) {
        platform::log(
            QStringLiteral("No session at index %1 of %2").arg(g_iStartSession).arg(Session_ID.size()));
    } else {
        db::Connection connection(resourceDatabase(), db::Connection::Mode::ReadOnly);
        db::Statement statement =
            connection.prepare(g_iGender == 2 ? QStringLiteral("select * from sessionf where session_id=?")
                                              : QStringLiteral("select * from session where session_id=?"));
        statement.bindInt(1, Session_ID.at(g_iStartSession).toInt());
        while (statement.step()) {
            exer1 = statement.columnInt(1);
            exer2 = statement.columnInt(2);
            exer3 = statement.columnInt(3);
            exer4 = statement.columnInt(4);
            exer5 = statement.columnInt(5);
            exer6 = statement.columnInt(6);
            m_iPopupTag = statement.columnInt(7);
        }
    }
    readexrcisetable();
}

int ExerciseViewController::exerciseAt(int position) const {
    switch (position) {
    case 0:
        return exer1;
    case 1:
        return exer2;
    case 2:
        return exer3;
    case 3:
        return exer4;
    case 4:
        return exer5;
    case 5:
        return exer6;
    default:
        return 0;
    }
}

void ExerciseViewController::readexrcisetable() {
    {
        db::Connection connection(resourceDatabase(), db::Connection::Mode::ReadOnly);
        db::Statement statement =
            connection.prepare(QStringLiteral("select * from exercise where exercise_id=?"));
        if (g_iExerciseIndex >= 0 && g_iExerciseIndex <= 5) {
            const int exerciseId = exerciseAt(g_iExerciseIndex);
            statement.bindInt(1, exerciseId);
            g_iCurrentExerciseId = exerciseId;
        }
        while (statement.step()) {
            name = statement.columnText(1);
            exer_description = statement.columnText(2);
            picture = statement.columnText(3);
            picturetwo = statement.columnText(4);
        }
    }
    SetAllReadedData();
}

void ExerciseViewController::SetAllReadedData() {
    exercise_name->setText(name);
    // A screen reader says which exercise the pictures show.
    exercise_TransparentImage->setAccessibleName(
        platform::format(localized(QStringLiteral("Lang_Access_Picture")), {name}));
    imageshow();
    description->setText(exer_description);
}

void ExerciseViewController::imageshow() {
    exercise_TransparentImage->stopAnimating();
    // Only the latest exercise's pictures matter.
    platform::cancelPreviousPerformRequests(this);
    platform::performAfterDelay(this, platform::Seconds(0), [this] { Start_Image_Show(); });
}

void ExerciseViewController::Start_Image_Show() {
    std::vector<QPixmap> frames;
    for (const QString& pictureName : {picture, picturetwo}) {
        const QPixmap image = platform::Bundle::main().imageNamed(pictureName);
        if (!image.isNull()) {
            frames.push_back(image);
        }
    }
    exercise_TransparentImage->setAnimationImages(std::move(frames));
    exercise_TransparentImage->setAnimationDuration(platform::Seconds(2.0));
    exercise_TransparentImage->setAnimationRepeatCount(0);
    if (!m_bCovered) {
        exercise_TransparentImage->startAnimating();
    }
}

void ExerciseViewController::showExercise(int exerciseId, bool showTips) {
    auto* delegate = appDelegate();
    const int target = delegate ? delegate->getExerciseTarget(exerciseId) : 10;
    const QString unit = delegate ? delegate->getExerciseUnit(exerciseId).value_or(QString()) : QString();
    times_left->setProperty("running", false);
    platform::repolish(times_left);
    times_left->setText(platform::format(localized("Target: %d %@"), {target, unit}));
    if (showTips && g_iStartSession <= 4) {
        Utility::displayAlertView(QString(), localized("Lang_PressStart_Alert"), localized("Lang_OK"), this);
    }
}

void ExerciseViewController::playEffect(const QString& soundName) {
    player = platform::AudioPlayer::create(
        platform::Bundle::main().pathForResource(soundName, QStringLiteral("wav")));
    if (player) {
        player->setVolume(1.0);
        player->play();
    }
    if (auto* delegate = appDelegate()) {
        delegate->Music_Play();
    }
}

void ExerciseViewController::playsound() {
    playEffect(QStringLiteral("Ding"));
}

void ExerciseViewController::MusicStartTimerCalled() {
    if (auto* delegate = appDelegate()) {
        delegate->Music_Play();
    }
    m_MusicStartTimer.reset();
}

void ExerciseViewController::setStartButton(bool running) {
    startT_o->setText(running ? localized("Lang_STOP") : localized("Lang_START"));
    const QString picturePath = platform::Bundle::main().pathForResource(running ? "Stop.png" : "Start.png");
    startT_o->setStyleSheet(startButtonStyle(picturePath, running ? "#D94B45" : "#2FA565"));
}

void ExerciseViewController::stopTimers() {
    for (auto* slot : {&m_StartCountDownTimer, &timer}) {
        if (*slot) {
            (*slot)->invalidate();
            slot->reset();
        }
    }
}

void ExerciseViewController::stopRunningExercise() {
    if (Tactive != 1) {
        return;
    }
    Tactive = 0;
    times_left->clear();
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
    setStartButton(false);
}

void ExerciseViewController::StartTimer() {
    if (m_StartCountDownTimer) {
        m_StartCountDownTimer->invalidate();
        m_StartCountDownTimer.reset();
    }
    sec = 35;
    if (auto* delegate = appDelegate()) {
        delegate->getDifficulty(&sec, nullptr);
    }
    if (Tactive == 1) {
        m_ctrlStartCountDown->hide();
        Tactive = 0;
        if (timer) {
            timer->invalidate();
            timer.reset();
        }
        setStartButton(false);
        return;
    }
    Tactive = 1;
    setStartButton(true);
    m_ctrlStartCountDown->setText(localized("Lang_CountDown_1"));
    m_ctrlStartCountDown->show();
    m_ctrlStartCountDown->raise();
    m_iStartCountDownNo = 0;
    QPointer<ExerciseViewController> self(this);
    m_StartCountDownTimer = platform::Timer::scheduled(platform::Seconds(1), true, [self](platform::Timer&) {
        if (self) {
            self->StartCountDownTimerCalled();
        }
    });
    startT_o->hide();
    next_o->hide();
    previous_o->hide();
}

void ExerciseViewController::StartCountDownTimerCalled() {
    ++m_iStartCountDownNo;
    m_ctrlStartCountDown->show();
    if (m_iStartCountDownNo == 1) {
        m_ctrlStartCountDown->setText(localized("Lang_CountDown_2"));
    } else if (m_iStartCountDownNo == 2) {
        m_ctrlStartCountDown->setText(localized("Lang_CountDown_3"));
    } else if (m_iStartCountDownNo >= 3) {
        Do_Start_Timer();
        m_ctrlStartCountDown->hide();
        if (m_StartCountDownTimer) {
            m_StartCountDownTimer->invalidate();
            m_StartCountDownTimer.reset();
        }
    }
}

void ExerciseViewController::Do_Start_Timer() {
    next_o->show();
    previous_o->show();
    startT_o->show();
    times_left->show();
    playEffect(QStringLiteral("start"));
    QPointer<ExerciseViewController> self(this);
    timer = platform::Timer::scheduled(platform::Seconds(1), true, [self](platform::Timer&) {
        if (self) {
            self->timeractive();
        }
    });
    times_left->setProperty("running", true);
    platform::repolish(times_left);
    times_left->setText(platform::format(localized("Lang_TimeLeft_i_Sec"), {sec}));
}

void ExerciseViewController::timeractive() {
    --sec;
    times_left->setText(platform::format(localized("Lang_TimeLeft_i_Sec"), {sec}));
    if (sec > 0) {
        return;
    }
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
    Tactive = 0;
    times_left->clear();
    playsound();
    NextExercise_name();
}

void ExerciseViewController::advanceSession() {
    setStartSession(g_iStartSession + 1 >= Session_ID.size() ? 0 : g_iStartSession + 1);
}

void ExerciseViewController::NextExercise_name() {
    if (auto* delegate = appDelegate()) {
        delegate->m_iSessionIdForCompletedMarking = g_iStartSession + 1;
    }
    next_p = g_iExerciseIndex + 1;
    if (next_p >= 6) {
        next_p = 0;
        g_bSessionFinished = true;
        g_iExerciseIndex = 0;
        advanceSession();
        Next_readexrcise();
        return;
    }
    read_nextexe_name();
}

void ExerciseViewController::read_nextexe_name() {
    {
        db::Connection connection(resourceDatabase(), db::Connection::Mode::ReadOnly);
        db::Statement statement =
            connection.prepare(QStringLiteral("select * from exercise where exercise_id=?"));
        statement.bindInt(1, exerciseAt(next_p));
        while (statement.step()) {
            g_strNextExerciseName = statement.columnText(1);
        }
    }
    pushRestpage();
}

void ExerciseViewController::Next_readexrcise() {
    pushRestpage();
}

void ExerciseViewController::pushRestpage() {
    auto* delegate = appDelegate();
    auto* navigation = navigationController();
    if (!delegate || !navigation) {
        platform::log(QStringLiteral("Rest page: no navigation stack to push it on"));
        return;
    }
    auto page = std::make_shared<RestpageViewController>(
        platform::Device::interfaceName(QStringLiteral("RestpageViewController")));
    page->m_iPopupTag = m_iPopupTag;
    delegate->Restpage = page;
    navigation->pushViewController(delegate->Restpage, true);
}

void ExerciseViewController::next_a() {
    if (auto* delegate = appDelegate()) {
        ST_SessionResult result;
        result.m_iExerciseId = g_iCurrentExerciseId;
        result.m_iAchieved = 0;
        delegate->Add_Session_Result(result);
    }
    stopRunningExercise();
    stepToNextExercise(false);
}

void ExerciseViewController::previous_a() {
    stopRunningExercise();
    if (g_iExerciseIndex > 0) {
        --g_iExerciseIndex;
        Session_no->setText(platform::format(localized("Lang_Session_i"), {g_iStartSession + 1}));
        next_o->setText(localized("Lang_NEXT"));
        readexrcisetable();
    } else {
        if (g_iStartSession > 0) {
            setStartSession(g_iStartSession - 1);
        }
        if (auto* navigation = navigationController()) {
            navigation->popToRootViewController(true);
        }
    }
    showExercise(g_iCurrentExerciseId, false);
}

void ExerciseViewController::finis_a() {
    Tactive = 0;
    stopTimers();
    m_ctrlStartCountDown->hide();
    times_left->clear();
    setStartButton(false);
    if (auto* navigation = navigationController()) {
        navigation->popToRootViewController(true);
    }
}

void ExerciseViewController::NextExercise() {
    // The timer's end left START titled STOP.
    stepToNextExercise(true);
}

void ExerciseViewController::stepToNextExercise(bool retitleStart) {
    ++g_iExerciseIndex;
    if (g_iExerciseIndex == 5) {
        next_o->setText(localized("Lang_FINISH"));
    }
    if (g_iExerciseIndex >= 6) {
        g_iExerciseIndex = 0;
        advanceSession();
        alertshow();
    } else {
        if (retitleStart) {
            setStartButton(false);
        }
        Session_no->setText(platform::format(localized("Lang_Session_i"), {g_iStartSession + 1}));
        readexrcisetable();
    }
    showExercise(g_iCurrentExerciseId, false);
}

void ExerciseViewController::alertshow() {
    auto end = std::make_shared<SessionEndViewController>(
        platform::Device::interfaceName(QStringLiteral("SessionEndViewController")));
    end->setModalPresentationStyle(platform::PresentationStyle::FullScreen);
    end->m_iPopupTag = m_iPopupTag;
    presentViewController(end, true);
}
