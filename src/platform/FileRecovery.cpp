#include "platform/FileRecovery.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace platform::FileRecovery {

QString moveAside(const QString& path) {
    QDateTime now = Clock::now();
    if (!now.isValid()) {
        now = QDateTime::currentDateTime();
    }
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = base + QLatin1Char('-') + QString::number(n);
    }
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace platform::FileRecovery
