// The FTP page as drawn, against its reference image: the user name, the
// password and the destination entered through the rows' editors at level 2
// (the seal closed), the password shown as one mask character per
// character, the selection on the password's row.
#include <gtest/gtest.h>

#include <string>

#include "fields/field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/screens/frame/setup_page.h"
#include "tests/gui/reference/reference_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;

class FtpPageImages : public ReferenceImages {
protected:
    void PrepareRecords() override
    {
        ReferenceImages::PrepareRecords();
        // Level 2: the user key entered, the seal closed.
        RigRecords::securityLevel = 2;
        ASSERT_EQ(SetRecord(QVRF_UserSecurity, "1"), 0);
    }

    // Ok on a row, the editor's entry replaced, Ok again.
    void Edit(Frame::Pages::Page& page, int32_t item, const std::string& text)
    {
        page.LR.VerticalList.OnSetSelectedItem(item);
        ASSERT_TRUE(harness->RunKeyScript("Ok pass:3"));
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << "no editor for row " << item;
        if (editor->FieldValue.IsPassword)
            editor->FieldValue.Password = EwNewStringUtf8(text);
        else
            editor->FieldValue.OnSetString(EwNewStringUtf8(text));
        ASSERT_TRUE(harness->RunKeyScript("Ok pass:4"));
        ASSERT_EQ(Top(), &page) << "the editor of row " << item << " did not close";
    }
};

TEST_F(FtpPageImages, TheSettingsEntered)
{
    // The board answers: no error to offer help for.
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    Boot();
    harness->RunPasses(3);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    auto* page = EwCastObject<Frame::Pages::Page>(ShowOnTop(Application::ScreenTable::New(No::WirelessScreen3).get()));
    ASSERT_NE(page, nullptr);

    Edit(*page, 0, "driver7");
    Edit(*page, 1, "s3cr3t!x");
    Edit(*page, 2, "192.168.1.20:2222/transactions");
    ASSERT_EQ(Record(QVRF_FTPUserName), "driver7");
    ASSERT_EQ(Record(QVRF_FTPPassword), "s3cr3t!x");
    ASSERT_EQ(Record(QVRF_FTPURL), "192.168.1.20:2222/transactions");
    page->LR.VerticalList.OnSetSelectedItem(1);
    harness->RunPasses(6);
    ExpectScreen("ftp_page_settings");
}

}  // namespace
}  // namespace guitest
