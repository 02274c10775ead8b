/*
 * Checks that a form holder builds the layout chosen by a screen's name, or its single layout when
 * it has just one, and hands the built form to a callback that fetches the outlet. The two fake
 * layouts differ in the width of their label, so the width read back tells which one was set up.
 */
#include "platform/ui/ScreenForm.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

namespace {

// Stand-ins for the two generated forms of a screen: same outlet, different layouts.
template <int Width> struct FakeForm {
    // Null until setupUi() runs; the label then belongs to the view passed in, not to the form.
    QLabel* m_ctrlLblTitle = nullptr;
    void setupUi(QWidget* view) {
        m_ctrlLblTitle = new QLabel(view);
        m_ctrlLblTitle->setFixedWidth(Width);
    }
};
using PhoneForm = FakeForm<320>;
using PadForm = FakeForm<768>;

} // namespace

TEST(ScreenFormTest, TheNameChoosesTheFormAndTheOutletStepGetsIt) {
    struct Case {
        const char* name;
        bool pad;
        int width;
    };
    const Case cases[] = {
        {"StartPreviewViewController", false, 320},
        {"StartPreviewViewController_iPad", true, 768},
        // Only the ending counts.
        {"StartPreview_iPadViewController", false, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::Device::isPadInterface(c.name), c.pad);
        platform::ScreenForm<PhoneForm, PadForm> form;
        EXPECT_FALSE(form.isLoaded());
        QWidget view;
        QLabel* title = nullptr;
        // The name picks the form at run time, so the callback takes auto& and has to compile
        // against both form types.
        form.load(c.name, &view, [&title](auto& loaded) { title = loaded.m_ctrlLblTitle; });
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->parentWidget(), &view);
        EXPECT_EQ(title->width(), c.width);
        EXPECT_TRUE(form.isLoaded());
        EXPECT_EQ(form.isPad(), c.pad);
    }
}

TEST(ScreenFormTest, AOneFormScreenLoadsItsFormAndReachesItThrough) {
    platform::ScreenForm<PhoneForm> form;
    EXPECT_FALSE(form.isLoaded());
    QWidget view;
    QLabel* title = nullptr;
    form.load(&view, [&title](PhoneForm& loaded) { title = loaded.m_ctrlLblTitle; });
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->parentWidget(), &view);
    EXPECT_TRUE(form.isLoaded());
    EXPECT_FALSE(form.isPad());
    // What no outlet names stays within reach through the form.
    EXPECT_EQ(form->m_ctrlLblTitle, title);
}
