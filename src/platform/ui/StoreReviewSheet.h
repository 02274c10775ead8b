#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <vector>

namespace platform {

// The rating sheet of a store review request: five stars, Submit and "Not now", over the current screen.
// Submit opens the rate-app link; either button closes the sheet.
class StoreReviewSheet : public ViewController {
    Q_OBJECT
public:
    explicit StoreReviewSheet(QUrl rateUrl);
    ~StoreReviewSheet() override;

    QUrl rateUrl() const { return m_rateUrl; }
    // Stars chosen, 0 until the user picks one.
    int rating() const { return m_rating; }

    void chooseRating(int stars);
    void submit();
    void notNow();

    const std::vector<QPointer<QPushButton>>& starButtons() const { return m_stars; }
    QPushButton* submitButton() const { return m_submit; }

protected:
    QWidget* loadView() override;

private:
    void close();
    void showRating();

    QUrl m_rateUrl;
    int m_rating = 0;
    bool m_closing = false;
    std::vector<QPointer<QPushButton>> m_stars;
    QPointer<QPushButton> m_submit;
    QPointer<QPushButton> m_notNow;
};

} // namespace platform
