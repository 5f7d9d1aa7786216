// Four screens in every kit language: the ready screen, the main menu, a
// set-up page and the error screen.
//
// The operator changes the language through the register's language field;
// the screens open after it are made in that language and the ready screen
// underneath words its texts again. Chinese draws through the shared Chinese
// face, Hebrew right to left with its alignment mirrored. Every case leaves
// the register in English again, so that the next case starts there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/kit/object_runtime.h"
#include "gui/texts/texts.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

struct Language {
    const char* name;  // in the images' names
    int32_t kit;       // the kit language it selects
};

const Language kLanguages[] = {
    {"zh", 1}, {"es", 2}, {"fr", 3}, {"pt", 4}, {"de", 5}, {"he", 6},
};

// The case's language in its failure messages.
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

constexpr int32_t kEnglish = 0;
constexpr int16_t kRegisterPageOne = 87;
constexpr uint16_t kPrinterNotReady = 100;

class LanguageImages : public ReferenceImages, public ::testing::WithParamInterface<Language> {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_ProductName, "Diesel"), 0);
        ASSERT_EQ(SetRecord(QVRF_UnitID, "TRUCK 12"), 0);
    }
    void TearDown() override
    {
        // Back in English, as the operator would set it, while the register's
        // GUI is still there to hear it.
        if (global && harness && EwGetLanguage() != kEnglish) {
            EXPECT_EQ(global->SetQVRFieldValue(QVRF_Language, EwNewStringUtf8("0")), 0);
            harness->RunPasses(3);
            EXPECT_EQ(EwGetLanguage(), kEnglish);
        }
        ReferenceImages::TearDown();
    }

    // The register booted, then the case's language set through the
    // register's language field.
    void BootInLanguage()
    {
        Boot();
        harness->RunPasses(2);
        ASSERT_EQ(
            global->SetQVRFieldValue(QVRF_Language, EwNewStringInt(Application::LanguageFieldValueOf(GetParam().kit))),
            0);
        harness->RunPasses(3);
        ASSERT_EQ(EwGetLanguage(), GetParam().kit);
    }
    // The ready screen brought back to the top, laid out over the loaded
    // fields in the language.
    void ShowReady()
    {
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(2);
        global->CloseModalScreen(cover.get());
        harness->RunPasses(4);
        ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    }
    // A live field's text held: no longer polled, its rows told.
    void Hold(QVRFields::QVRField& field, const char16_t* text)
    {
        field.OnSetIsActive(false);
        field.OnSetFieldValue(text);
        EwNotifyObjObservers(device, uint32_t(field.FieldNum));
        harness->RunPasses(3);
    }
    std::string ImageName(const std::string& screen) const
    {
        return std::string("lang_") + GetParam().name + "_" + screen;
    }
};

TEST_P(LanguageImages, ReadyScreen)
{
    BootInLanguage();
    ASSERT_FALSE(HasFatalFailure());
    ShowReady();
    ASSERT_FALSE(HasFatalFailure());
    ExpectScreen(ImageName("ready"));
}

TEST_P(LanguageImages, MainMenu)
{
    // The tank inventory service on: the menu shows all six rows. The I/O
    // board on line: every polled field reads, so no field error shows.
    ASSERT_EQ(SetRecord(QVRF_ServiceIX, "11"), 0);
    ASSERT_EQ(SetRecord(QVRF_ServiceActivated, "0"), 0);
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    BootInLanguage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return !device->FieldErrorStatus; }));
    ShowReady();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(harness->RunKeyScript("F3 pass:4"));
    ASSERT_TRUE(RunUntil([&] { return ClassName(Top()) == "MenuScreen"; }, 20)) << ClassName(Top());
    harness->RunPasses(4);
    ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen"}));
    ExpectScreen(ImageName("main_menu"));
}

TEST_P(LanguageImages, RegisterPageOne)
{
    // The user key entered: the page's rows editable as an operator sees them.
    ASSERT_EQ(SetRecord(QVRF_UserSecurity, "1"), 0);
    BootInLanguage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(ShowOnTop(Application::ScreenTable::New(kRegisterPageOne).get()), nullptr);
    // The date and the time held fixed: no image can hold the clock.
    Hold(device->QVRF_Date_UL_EW, u"03/14/24");
    Hold(device->QVRF_Time_UL_EW, u"09:26:53");
    ExpectScreen(ImageName("register_page_1"));
}

TEST_P(LanguageImages, ErrorScreenPrinterNotReady)
{
    BootInLanguage();
    ASSERT_FALSE(HasFatalFailure());
    XPtr<Application::ErrorScreen> screen = OpenError(kPrinterNotReady);
    ASSERT_EQ(Top(), screen.get());
    ExpectScreen(ImageName("error_100"));
}

// No prefix: the cases are LanguageImages.Screen/language.
INSTANTIATE_TEST_SUITE_P(, LanguageImages, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace guitest
