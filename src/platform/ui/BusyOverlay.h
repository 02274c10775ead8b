#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace platform {

class Timer;

// A busy indicator over the whole main window, with a status text under it (empty allowed). There is one
// for the whole application: showing it again only changes its text. Touches pass through it, so a
// screen that is busy disables what must not be tapped and can still be left.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    static void showWithStatus(const QString& status = {});
    static void dismiss();
    static bool isShowing();
    // The overlay while it shows, else nullptr.
    static BusyOverlay* current();

    ~BusyOverlay() override;
    QString status() const { return m_status; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    BusyOverlay(QWidget* window, QString status);
    void setStatus(const QString& status);

    QString m_status;
    QPointer<QWidget> m_window;
    std::shared_ptr<Timer> m_spinner;
    int m_phase = 0;
};

} // namespace platform
