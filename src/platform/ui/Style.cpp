/*
 * Holds the application style sheet and some helpers for the look of single widgets. The sheet can
 * be applied in two steps: setApplicationStyleSheet stores it whole but sets only the rules that
 * can matter to the first screen, and the rest follows when completeApplicationStyleSheet is
 * called or screenWillLoad names another screen. The state between these calls lives in one static
 * StagedSheet.
 */
#include "platform/ui/Style.h"

#include "platform/ui/Accessibility.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QSizePolicy>
#include <QStyle>
#include <QWidget>

namespace platform {

namespace {

struct StagedSheet {
    QString whole;
    QString firstScreen;
    // True while only the first screen's rules are set; the whole sheet then still has to follow.
    bool pending = false;
};

StagedSheet& staged() {
    static StagedSheet sheet;
    return sheet;
}

void setOnApplication(const QString& text) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Setting it again would restyle every widget for nothing.
    if (application && application->styleSheet() != text) {
        application->setStyleSheet(text);
    }
}

QString withoutComments(const QString& sheet) {
    QString text;
    text.reserve(sheet.size());
    qsizetype from = 0;
    while (from < sheet.size()) {
        const qsizetype open = sheet.indexOf(QLatin1String("/*"), from);
        if (open < 0) {
            text += QStringView(sheet).mid(from);
            break;
        }
        text += QStringView(sheet).mid(from, open - from);
        const qsizetype close = sheet.indexOf(QLatin1String("*/"), open + 2);
        from = close < 0 ? sheet.size() : close + 2;
    }
    return text;
}

// A selector can reach the screen's widgets unless it starts at another named object.
bool reaches(QStringView selector, const QString& screen) {
    // Errs towards keeping: a selector such as "QLabel" or "QWidget#Other" does not begin with
    // '#', so it passes whatever it names.
    if (!selector.startsWith(QLatin1Char('#'))) {
        return true;
    }
    const QStringView name = selector.mid(1);
    if (!name.startsWith(screen)) {
        return false;
    }
    if (name.size() == screen.size()) {
        return true;
    }
    // The name must end where the screen's name does. For screen "Main", "#Main QLabel" and
    // "#Main:hover" pass, while "#MainMenu" and "#Main-old" belong to other objects.
    const QChar next = name.at(screen.size());
    return !next.isLetterOrNumber() && next != QLatin1Char('_') && next != QLatin1Char('-');
}

} // namespace

// For screen "A", "#A, #B, QLabel { x } #B { y }" gives one rule for "#A" and "QLabel" with the
// body " x ". Rules keep their order, so later ones still override earlier ones. Comments go
// first, since a brace or comma inside one would split the text in the wrong place.
QString rulesReachingScreen(const QString& sheet, const QString& screen) {
    const QString text = withoutComments(sheet);
    QString rules;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        // No further complete rule: an unclosed body at the end is left out.
        if (close < 0) {
            break;
        }
        QStringList kept;
        for (const QStringView selector : QStringView(text).mid(from, open - from).split(QLatin1Char(','))) {
            const QStringView trimmed = selector.trimmed();
            if (!trimmed.isEmpty() && reaches(trimmed, screen)) {
                kept.append(trimmed.toString());
            }
        }
        if (!kept.isEmpty()) {
            rules += kept.join(QStringLiteral(",\n"));
            rules += QStringLiteral(" {");
            rules += QStringView(text).mid(open + 1, close - open - 1);
            rules += QStringLiteral("}\n");
        }
        from = close + 1;
    }
    return rules;
}

void setApplicationStyleSheet(const QString& sheet, const QString& firstScreen) {
    StagedSheet& stage = staged();
    // Replaces whatever was staged before. An empty first screen means no staging, and the whole
    // sheet is set at once.
    stage = StagedSheet{sheet, firstScreen, !firstScreen.isEmpty()};
    setOnApplication(stage.pending ? rulesReachingScreen(sheet, firstScreen) : sheet);
}

void completeApplicationStyleSheet() {
    StagedSheet& stage = staged();
    if (!stage.pending) {
        return;
    }
    stage.pending = false;
    setOnApplication(stage.whole);
}

void screenWillLoad(const QString& name) {
    const StagedSheet& stage = staged();
    // Loading the first screen itself, or one without a name, leaves the rest of the sheet
    // waiting.
    if (stage.pending && !name.isEmpty() && name != stage.firstScreen) {
        completeApplicationStyleSheet();
    }
}

// Makes the style look at the widget afresh, which rules that select on a dynamic property need
// after setProperty().
void repolish(QWidget* widget) {
    if (!widget) {
        return;
    }
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void keepPlaceWhenHidden(QWidget* widget) {
    if (!widget) {
        return;
    }
    QSizePolicy policy = widget->sizePolicy();
    // The layout goes on reserving the widget's space, so its neighbours do not shift when it is
    // hidden.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

namespace {

class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent) {
        // The ring may lie over other widgets, so clicks pass through it and it takes no focus
        // itself. It starts hidden, and whoever uses it has to show it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        Accessibility::setDecorative(this);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The 3-pixel pen reaches 1.5 beyond its path, so an inset of 2.5 leaves one clear pixel
        // at the edge.
        drawFocusRing(painter, QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 8);
    }
};

} // namespace

QWidget* newFocusRing(QWidget* parent) {
    return new FocusRing(parent);
}

void drawFocusRing(QPainter& painter, const QRectF& outline, double radius) {
    // Saving and restoring gives callers such as a segment's paintEvent their own pen and brush
    // back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xF5, 0xA6, 0x23), 3.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, radius, radius);
    painter.restore();
}

void setTextLook(QWidget* widget, const QColor& color, int pixelSize, QFont::Weight weight) {
    // Only the size and weight are set, so the family and the rest still follow the parent.
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    widget->setFont(font);
    QPalette palette;
    // The widget names the role it draws its text in, so this is not tied to one kind of widget.
    // The palette starts out empty, and its other colours still come from the parent.
    palette.setColor(widget->foregroundRole(), color);
    widget->setPalette(palette);
}

} // namespace platform
