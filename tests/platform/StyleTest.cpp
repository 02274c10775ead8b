/*
 * Checks the styling helpers on real widgets: restyling after a property change, keeping a hidden
 * widget's room, and loading the application's style sheet in two steps. In the first step only
 * the rules that can reach the first screen are set; the whole sheet follows when another screen
 * is opened or on request. The application's sheet is shared by everything in the process, so the
 * last test empties it when done.
 */
#include "platform/ui/Style.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// Qt does not match property selectors again when a dynamic property changes, so the label turns
// red only through repolish. The colour taken beforehand shows that it was not red already.
TEST(StyleTest, ARepolishedWidgetTakesTheRuleOfItsNewProperty) {
    QWidget root;
    root.setStyleSheet(QStringLiteral("QLabel[warning=\"true\"] { color: #ff0000; }"));
    auto* label = new QLabel(QStringLiteral("3"), &root);
    root.ensurePolished();
    label->ensurePolished();
    const QColor before = label->palette().color(QPalette::WindowText);
    label->setProperty("warning", true);
    platform::repolish(label);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xff, 0, 0));
    EXPECT_NE(before, QColor(0xff, 0, 0));
    platform::repolish(nullptr); // nothing to do, no crash
}

TEST(StyleTest, AHiddenWidgetKeepsItsPlaceSoItsNeighbourStays) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* hidden = new QPushButton(QStringLiteral("START"));
    auto* neighbour = new QPushButton(QStringLiteral("NEXT"));
    layout->addWidget(hidden);
    layout->addWidget(neighbour);
    platform::keepPlaceWhenHidden(hidden);
    row.resize(300, 60);
    row.show();
    QApplication::processEvents();
    const QRect before = neighbour->geometry();
    hidden->hide();
    // Makes the layout work out its places now; otherwise the neighbour could seem to stay only
    // because nothing had been laid out yet.
    layout->activate();
    EXPECT_EQ(neighbour->geometry(), before);
    EXPECT_TRUE(hidden->sizePolicy().retainSizeWhenHidden());
}

namespace {

// Holds the awkward cases for the filter: a brace inside a comment, selector lists shared between
// screens, an id that merely begins with Home, and rules that name no screen. The double dash is
// how Qt style sheets write the :: of a namespace.
const char* const kSheet = R"(/* The look { of two screens } */
#Home, #Other { background: #f3f6fb; }
#Home QPushButton { color: #336bbc; font-size: 18px; }
#HomeMenu QPushButton, #Other QPushButton { color: #ff0000; font-size: 30px; }
QAbstractButton:focus,
#Other QPushButton:focus { border: 3px solid #f5a623; }
platform--Window { background: #e6ecf5; }
)";

// A screen's view named as its interface file, as the forms name them.
class NamedScreen : public platform::ViewController {
public:
    explicit NamedScreen(const QString& name) : ViewController(name) {}

protected:
    // The object name is what selectors such as #Home match; the button is there for lookOf to
    // measure.
    QWidget* loadView() override {
        auto* view = new QWidget;
        view->setObjectName(nibName());
        new QPushButton(QStringLiteral("START"), view);
        return view;
    }
};

struct Look {
    QColor text;
    int pixelSize;
    bool operator==(const Look&) const = default;
};

// The views are never shown, so the button is polished by hand; until then it may not carry the
// sheet's colour and font.
Look lookOf(QWidget* view) {
    auto* button = view->findChild<QPushButton*>();
    button->ensurePolished();
    return {button->palette().color(QPalette::ButtonText), button->font().pixelSize()};
}

} // namespace

// For Home, the shared first rule loses its #Other selector, the rule for #HomeMenu and #Other
// goes entirely, and the focus rule stays because one of its selectors names no screen.
TEST(StyleTest, TheRulesThatReachAScreenKeepTheirOrderAndDeclarations) {
    EXPECT_EQ(platform::rulesReachingScreen(QString::fromUtf8(kSheet), QStringLiteral("Home")),
              QStringLiteral("#Home { background: #f3f6fb; }\n"
                             "#Home QPushButton { color: #336bbc; font-size: 18px; }\n"
                             "QAbstractButton:focus { border: 3px solid #f5a623; }\n"
                             "platform--Window { background: #e6ecf5; }\n"));
    // A rule for another screen and one that is never closed both leave nothing.
    EXPECT_EQ(platform::rulesReachingScreen(QStringLiteral("#Other QLabel { color: red; } #unclosed {"),
                                            QStringLiteral("Home")),
              QString());
}

TEST(StyleTest, TheFirstScreenLooksTheSameBeforeAndAfterTheWholeSheetAndAnotherScreenGetsItsRules) {
    platform::setApplicationStyleSheet(QString::fromUtf8(kSheet), QStringLiteral("Home"));
    NamedScreen home(QStringLiteral("Home"));
    const Look first = lookOf(home.view());
    EXPECT_EQ(first, (Look{QColor(0x33, 0x6b, 0xbc), 18}));
    EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("#Other")));

    // Opened before the first paint: the whole sheet comes first.
    NamedScreen other(QStringLiteral("Other"));
    EXPECT_EQ(lookOf(other.view()), (Look{QColor(0xff, 0, 0), 30}));
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(kSheet));
    // Home must look the same under the whole sheet as under its own rules, or it would visibly
    // change when the rest arrives.
    EXPECT_EQ(lookOf(home.view()), first);

    // After the first paint, likewise; once complete it stays so.
    platform::setApplicationStyleSheet(QString::fromUtf8(kSheet), QStringLiteral("Home"));
    platform::completeApplicationStyleSheet();
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(kSheet));
    EXPECT_EQ(lookOf(home.view()), first);
    platform::setApplicationStyleSheet(QString());
}
