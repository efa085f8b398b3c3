/*
 * Checks which title an alert carries when it is given none. With a BApplication alive the name
 * comes from its signature, without one from the executable, and a title that was passed in is
 * kept.
 */
#include <Alert.h>
#include <WindowDriver.h>

#include <Application.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

std::string TitleOfAlert(const char* title = "") {
    auto* alert = new BAlert(title, "The document has changed.", "Save", "Discard");
    // Copied first, because Quit deletes the alert and its title with it.
    const std::string made = alert->Title();
    alert->Quit();
    return made;
}

} // namespace

// A window manager shows an alert's title: made without one, an alert names the program.
TEST(AlertTitle, IsTheApplicationsName) {
    ASSERT_TRUE(kHeadlessDisplay);
    struct Case {
        const char* signature;
        const char* name;
    };
    // A vendor prefix up to the first hyphen is dropped, whatever its case, but "x-vnd.Vexo-" has
    // nothing after the hyphen and so keeps "Vexo-".
    const Case cases[] = {
        {"application/x-vnd.Vexo-Vexo", "Vexo"},
        {"application/x-vnd.Vexo-AlertTest", "AlertTest"},
        {"application/X-VND.vexo", "vexo"},
        {"application/x-vnd.Vexo-", "Vexo-"},
        {"application/vexo-editor", "vexo-editor"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.signature);
        auto application = std::make_unique<BApplication>(test.signature);
        EXPECT_EQ(TitleOfAlert(), test.name);
        EXPECT_EQ(TitleOfAlert(nullptr), test.name);
    }
}

TEST(AlertTitle, IsTheExecutablesNameBeforeAnApplicationExistsAndAGivenTitleStays) {
    ASSERT_TRUE(kHeadlessDisplay);
    EXPECT_EQ(TitleOfAlert(), program_invocation_short_name);
    EXPECT_EQ(TitleOfAlert("Replace"), "Replace");
}
