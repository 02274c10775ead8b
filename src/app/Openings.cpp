/*
 * Fills the interface registry with named makers of screens, so that a screen can be opened by its
 * name without the caller including its class. registerOpenings runs through the list; the helpers
 * above it wrap each class in a function that builds a new instance whenever it is called. Where
 * one class serves several purposes, each gets its own name with a suffix after a slash, and its
 * maker sets the distinguishing field before handing the screen out.
 */
#include "app/Openings.h"

#include "workout/SessionSelectorViewController.h"

#include "settings/DifficultyViewController.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/SplitterViewController.h"

#include "information/FeedbackViewController.h"
#include "information/ImproveViewController.h"
#include "information/InfoListViewController.h"
#include "information/InfoViewController.h"
#include "information/MiscellaneousViewController.h"
#include "information/NewsViewController.h"
#include "information/OtherAppListViewCtrler.h"

#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ResultsMenuViewController.h"

#include "platform/ui/InterfaceRegistry.h"

#include <memory>

namespace app {

namespace {

// For screens that need nothing set after construction. The name is a plain string the compiler
// cannot check against the class, so it has to match what the opener asks for.
template <typename Screen> void add(const char* name) {
    platform::InterfaceRegistry::addScreen(QString::fromLatin1(name),
                                           [] { return std::make_shared<Screen>(); });
}

// The type is captured by value, since the maker is called after this function has returned.
// Asking for "SplitterViewController/results", for instance, gives a shell whose m_iType is 2.
void addMenuShell(const char* name, int type) {
    platform::InterfaceRegistry::addScreen(QString::fromLatin1(name), [type] {
        auto shell = std::make_shared<SplitterViewController>();
        shell->m_iType = type;
        return shell;
    });
}

// These type numbers are the list's own: 1 is settings for the menu shell but exercises here.
void addExerciseList(const char* name, int type) {
    platform::InterfaceRegistry::addScreen(QString::fromLatin1(name), [type] {
        auto list = std::make_shared<ExerciseListViewController>();
        list->m_iType = type;
        return list;
    });
}

} // namespace

void registerOpenings() {
    // Home screen: its buttons, and on tablets the menu shell for settings, results and information.
    add<NewSettingsViewCtrler>("NewSettingsViewCtrler");
    add<DifficultyViewController>("DifficultyViewController");
    addMenuShell("SplitterViewController/settings", 1);
    addMenuShell("SplitterViewController/results", 2);
    addMenuShell("SplitterViewController/information", 3);
    add<ResultsMenuViewController>("ResultsMenuViewController");
    add<InfoListViewController>("InfoListViewController");
    // Same class as the plain "InfoViewController" below, with the tips flag set before the screen
    // is returned.
    platform::InterfaceRegistry::addScreen(QStringLiteral("InfoViewController/tips"), [] {
        auto tips = std::make_shared<InfoViewController>();
        tips->setM_bIsTipsPage(true);
        return tips;
    });
    platform::InterfaceRegistry::addScreen(QStringLiteral("OtherAppListViewCtrler"), [] {
        auto groups = std::make_shared<OtherAppListViewCtrler>();
        groups->m_iGroupNumber = -1;
        return groups;
    });
    add<NewsViewController>("NewsViewController");
    add<ImproveViewController>("ImproveViewController");

    // The settings menu and the tablet menu shell host screens of other folders; the information menu
    // opens the exercise list.
    add<SessionSelectorViewController>("SessionSelectorViewController");
    addExerciseList("ExerciseListViewController/exercises", 1);
    addExerciseList("ExerciseListViewController/results", 2);
    add<CaloriesResultViewController>("CaloriesResultViewController");
    add<InfoViewController>("InfoViewController");
    add<FeedbackViewController>("FeedbackViewController");
    add<MiscellaneousViewController>("MiscellaneousViewController");
}

} // namespace app
