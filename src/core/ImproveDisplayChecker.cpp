#include "core/ImproveDisplayChecker.h"

#include "core/SettingKeys.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"

namespace {

using keys::kImproveAppStatus;
using keys::kImproveAppVersion;

// The value of the text's leading decimal digits; 0 when there are none. A run too long for a count
// stops growing rather than overflowing.
int leadingNumber(const QString& text) {
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9' || value > 100000) {
            break;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString ImproveDisplayChecker::getCurrentVersion() {
    const platform::Bundle& bundle = platform::Bundle::main();
    return platform::format(QStringLiteral("%@_%@"), {bundle.shortVersion(), bundle.buildVersion()});
}

void ImproveDisplayChecker::doActionWhenAppOpened() {
    const QString current = getCurrentVersion();
    const QString status = kImproveAppStatus.get();
    const QString stored = kImproveAppVersion.get();
    if (!stored.isEmpty() && stored == current) {
        if (status == QLatin1String("OVER") || status == QLatin1String("READY")) {
            return;
        }
        if (status == QLatin1String("3")) {
            kImproveAppStatus.save(QStringLiteral("READY"));
            return;
        }
        kImproveAppStatus.save(QString::number(leadingNumber(status) + 1));
        return;
    }
    // Both values in one write: one disk sync at launch instead of two.
    {
        const keys::Batch both;
        kImproveAppVersion.set(current);
        kImproveAppStatus.set(QStringLiteral("1"));
    }
    platform::UserDefaults::standard().synchronize();
}

bool ImproveDisplayChecker::canDisplay() {
    return kImproveAppVersion.get() == getCurrentVersion() &&
           kImproveAppStatus.get() == QLatin1String("READY");
}
