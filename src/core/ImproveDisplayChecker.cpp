#include "core/ImproveDisplayChecker.h"

#include "core/Utility.h"

#include "platform/Bundle.h"
#include "platform/Format.h"
#include "platform/UserDefaults.h"

namespace {

const QString kVersionKey = QStringLiteral("IMPROVE_APP_VESRION");
const QString kStatusKey = QStringLiteral("IMPROVE_APP_STATUS");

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
    const QString status = Utility::getFromDefault(kStatusKey);
    const QString stored = Utility::getFromDefault(kVersionKey);
    if (!stored.isEmpty() && stored == current) {
        if (status == QLatin1String("OVER") || status == QLatin1String("READY")) {
            return;
        }
        if (status == QLatin1String("3")) {
            Utility::saveInDefault(kStatusKey, QStringLiteral("READY"));
            return;
        }
        Utility::saveInDefault(kStatusKey, QString::number(leadingNumber(status) + 1));
        return;
    }
    // Both values in one write: one disk sync at launch instead of two.
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObjects({{kVersionKey, current}, {kStatusKey, QStringLiteral("1")}});
    defaults.synchronize();
}

bool ImproveDisplayChecker::canDisplay() {
    return Utility::getFromDefault(kVersionKey) == getCurrentVersion() &&
           Utility::getFromDefault(kStatusKey) == QLatin1String("READY");
}
