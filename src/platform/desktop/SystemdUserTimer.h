#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace platform {

// Delivery while the trainer is closed: a systemd user timer with one calendar entry per date, whose
// service runs the trainer's headless delivery. The unit files are always written and enabled by their
// wants-link, so that they take effect even where the user manager starts only later; a running manager
// is asked to reload them.
class SystemdUserTimer {
public:
    SystemdUserTimer(QString unitFolder, QString executable);
    ~SystemdUserTimer();

    // $XDG_CONFIG_HOME/systemd/user
    static QString standardUnitFolder();
    static QString timerName();
    static QString serviceName();
    // The argument that starts the trainer's headless delivery.
    static QString deliveryArgument();

    static QString timerUnitText(const QList<QDateTime>& dates);
    // Empty when systemd cannot be told to run `executable`.
    static QString serviceUnitText(const QString& executable);

    QString unitFolder() const { return m_folder; }
    // Writes the units for `dates` (the future ones only), or removes them when none is left. False,
    // logged, when a file could not be written or removed.
    bool update(const QList<QDateTime>& dates);

    // Removes what a kill between the write of a unit and its rename left beside it. Only for the one
    // process that delivers: another's write may be going on.
    void removeStaleTemporaries();

private:
    void reloadManager(bool timerInstalled);

    QString m_folder;
    QString m_executable;
    // The log says once that no user manager is reachable.
    bool m_unreachableSaid = false;
    // And once that the trainer's path cannot be put into a unit.
    bool m_unwritableSaid = false;
    // Owns the reply watchers of the manager calls; their connections end with it.
    QObject m_context;
};

} // namespace platform
