/*
 * Fills a screen with one exercise from the resource database. The caller's record supplies only
 * the exercise id; name, description and picture names come from the row found under it.
 * viewDidLoad calls setValues once, so m_ImageCellInfo has to be set before the view loads.
 */
#include "catalogue/ExerciseDetailViewController.h"

#include "ui_ExerciseDetailViewController.h"

#include "catalogue/ImageCellInfo.h"

#include "core/Database.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include <QLabel>
#include <QPushButton>

#include <vector>

using platform::localized;

ExerciseDetailViewController::ExerciseDetailViewController()
    : ViewController(QStringLiteral("ExerciseDetailViewController")) {}

ExerciseDetailViewController::~ExerciseDetailViewController() = default;

void ExerciseDetailViewController::takeOutlets(Ui::ExerciseDetailViewController& form) {
    m_ctrlBtnBack = form.m_ctrlBtnBack;
    m_ctrlLblName = form.m_ctrlLblName;
    m_ctrlLblDesc = form.m_ctrlLblDesc;
    m_ctrlImgExercise = form.m_ctrlImgExercise;
}

QWidget* ExerciseDetailViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBtnBack);
    m_ctrlLblDesc->setTextColor(QColor(0x1f, 0x2a, 0x44));
    connect(m_ctrlBtnBack, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void ExerciseDetailViewController::viewDidLoad() {
    setFirstFocus(m_ctrlBtnBack);
    m_ctrlBtnBack->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBtnBack);
    m_ctrlLblDesc->setAccessibleName(localized(QStringLiteral("Lang_Access_Description")));
    setValues();
}

// Without a record, or without a row for its id, it returns early and leaves the labels and the
// picture as they are.
void ExerciseDetailViewController::setValues() {
    if (!m_ImageCellInfo) {
        return;
    }
    const int exerciseId = m_ImageCellInfo->m_ExerciseInfo.m_iId;
    db::Connection connection(Utility::getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    db::Statement statement =
        connection.prepare(QStringLiteral("SELECT * FROM exercise where exercise_id = %1").arg(exerciseId));
    if (!statement.step()) {
        return;
    }
    // SELECT * makes the fields positional, counted from 0: 1 is the name, 2 the description. A
    // column inserted before these or the picture columns would shift what is shown.
    const QString name = Utility::Get_SQL_StringField(statement, 1);
    platform::Accessibility::setHeading(m_ctrlLblName);
    m_ctrlLblName->setText(name);
    m_ctrlLblDesc->setText(Utility::Get_SQL_StringField(statement, 2));
    std::vector<QPixmap> frames;
    // The two picture columns, the unit and the extra picture column: whichever names a picture.
    for (int column = 3; column <= 6; ++column) {
        const QString pictureName = Utility::Get_SQL_StringField(statement, column).trimmed();
        const QPixmap picture = platform::Bundle::main().imageNamed(pictureName);
        // A column that yields no picture adds no frame: if two of the four do, those two share
        // the 2.0 second cycle without blank gaps.
        if (!picture.isNull()) {
            frames.push_back(picture);
        }
    }
    m_ctrlImgExercise->setAccessibleName(name);
    m_ctrlImgExercise->setAnimationImages(std::move(frames));
    m_ctrlImgExercise->setAnimationDuration(animationDuration());
    // A repeat count of 0 means the animation runs without end.
    m_ctrlImgExercise->setAnimationRepeatCount(0);
    m_ctrlImgExercise->startAnimating();
}

void ExerciseDetailViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
