/*
 * Builds the rating card and runs it from the first star to closing. A star click goes to
 * chooseRating, which stores the number and lets showRating redraw the stars and switch Submit on.
 * Submit and "Not now" both end in close(), which sets m_closing; from then on further choices and
 * clicks are ignored. The number chosen only unlocks Submit and fills the stars: it is not passed
 * along with the link.
 */
#include "platform/ui/StoreReviewSheet.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ModalCard.h"
#include "platform/ui/Style.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace platform {

namespace {

constexpr int kStarCount = 5;

// The star rules select on dynamic properties: loadView sets "star" once, while showRating changes
// "chosen", whose more specific rule overrides the grey.
QString cardStyle() {
    return modalCardStyle(QStringLiteral("review")) + QStringLiteral(R"(
QPushButton#reviewSubmit { font-weight: 600; }
QPushButton[star="true"] { font-size: 30px; min-width: 40px; padding: 0; color: #c7c7cc; }
QPushButton[star="true"][chosen="true"] { color: #ffb400; }
)");
}

QFrame* separator(Qt::Orientation orientation) {
    return modalSeparator(QStringLiteral("review"), orientation);
}

} // namespace

StoreReviewSheet::StoreReviewSheet(QUrl rateUrl)
    : ViewController(QStringLiteral("StoreReviewSheet")), m_rateUrl(std::move(rateUrl)) {
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

StoreReviewSheet::~StoreReviewSheet() = default;

// Returns the backdrop with the card laid out inside it. The buttons are kept in QPointers, which
// turn null if the view is deleted before the controller.
QWidget* StoreReviewSheet::loadView() {
    auto* backdrop = new ModalBackdrop;
    auto* outer = new QVBoxLayout(backdrop);
    outer->setContentsMargins(16, 16, 16, 16);

    QVBoxLayout* column = nullptr;
    QFrame* card = makeModalCard(QStringLiteral("review"), 290, cardStyle(), &column);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 20, 16, 8);
    texts->setSpacing(6);
    auto* title = new QLabel(localized(QStringLiteral("Lang_Review_Title")));
    title->setObjectName(QStringLiteral("reviewTitle"));
    auto* message = new QLabel(localized(QStringLiteral("Lang_Review_Message")));
    message->setObjectName(QStringLiteral("reviewMessage"));
    for (QLabel* label : {title, message}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    column->addLayout(texts);
    Accessibility::setRole(card, QAccessible::Dialog);
    card->setAccessibleName(title->text());
    card->setAccessibleDescription(message->text());

    auto* starRow = new QHBoxLayout;
    starRow->setContentsMargins(16, 0, 16, 12);
    starRow->setSpacing(4);
    // Equal stretches before and after the stars keep them centred in the card.
    starRow->addStretch(1);
    for (int i = 1; i <= kStarCount; ++i) {
        auto* star = new QPushButton;
        star->setProperty("star", true);
        // The visible text is only a star glyph, so a screen reader is given the number instead.
        star->setAccessibleName(QString::number(i));
        star->setCursor(Qt::PointingHandCursor);
        connect(star, &QPushButton::clicked, this, [this, i] { chooseRating(i); });
        starRow->addWidget(star);
        m_stars.emplace_back(star);
    }
    starRow->addStretch(1);
    column->addLayout(starRow);

    column->addWidget(separator(Qt::Horizontal));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_notNow = new QPushButton(localized(QStringLiteral("Lang_Review_NotNow")));
    m_submit = new QPushButton(localized(QStringLiteral("Lang_Review_Submit")));
    m_submit->setObjectName(QStringLiteral("reviewSubmit"));
    for (QPushButton* button : {m_notNow.data(), m_submit.data()}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    buttons->addWidget(m_notNow, 1);
    buttons->addWidget(separator(Qt::Vertical));
    buttons->addWidget(m_submit, 1);
    column->addLayout(buttons);
    connect(m_notNow, &QPushButton::clicked, this, [this] { notNow(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });

    KeyboardFocus::setCancelButton(backdrop, m_notNow);

    placeModalCard(outer, card, true);
    // Gives the stars their first text and disables Submit while no rating is set. It also shows a
    // rating that was chosen before the view existed.
    showRating();
    return backdrop;
}

void StoreReviewSheet::chooseRating(int stars) {
    if (m_closing) {
        return;
    }
    // Values outside the range are pulled in: 7 becomes 5, and -1 becomes 0, which clears the
    // stars and disables Submit.
    m_rating = std::clamp(stars, 0, kStarCount);
    showRating();
}

void StoreReviewSheet::showRating() {
    for (std::size_t i = 0; i < m_stars.size(); ++i) {
        QPushButton* star = m_stars[i];
        if (!star) {
            continue;
        }
        // Indexes start at 0 and ratings at 1, so a rating of 3 fills the stars at 0, 1 and 2.
        const bool chosen = static_cast<int>(i) < m_rating;
        star->setText(chosen ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
        star->setProperty("chosen", chosen);
        // Qt does not reapply style rules when a dynamic property changes, so without this the
        // star would keep its old colour.
        repolish(star);
    }
    // Null until loadView has created the button, as chooseRating can be called earlier.
    if (m_submit) {
        m_submit->setEnabled(m_rating > 0 && !m_closing);
    }
}

void StoreReviewSheet::submit() {
    // Submit is disabled in these cases too, but this method is public and can be called without
    // the button.
    if (m_closing || m_rating == 0) {
        return;
    }
    // The shared application opens the link when there is one, and the URL service is the
    // fallback. With neither, nothing opens and the sheet still closes.
    if (auto* application = Application::shared()) {
        application->openURL(m_rateUrl);
    } else if (auto& opener = Services::instance().urlOpener) {
        opener->open(m_rateUrl, {});
    }
    close();
}

void StoreReviewSheet::notNow() {
    if (!m_closing) {
        close();
    }
}

void StoreReviewSheet::close() {
    // Set before anything else, so a call that arrives while the sheet is going away finds it
    // closed.
    m_closing = true;
    for (QPushButton* button : {m_notNow.data(), m_submit.data()}) {
        if (button) {
            button->setEnabled(false);
        }
    }
    for (const auto& star : m_stars) {
        if (star) {
            star->setEnabled(false);
        }
    }
    // Dismissing may drop the last other reference while a button's click handler is still running
    // on this object, so a strong one is handed to releaseLater first. The lock is empty when no
    // shared_ptr owns the sheet, and then there is nothing to hold.
    if (auto self = weak_from_this().lock()) {
        releaseLater(std::move(self));
    }
    dismissViewController(true);
}

} // namespace platform
