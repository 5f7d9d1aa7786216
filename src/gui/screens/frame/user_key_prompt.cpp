// The user-key prompt (gui/screens/frame/user_key_prompt.h).
#include "gui/screens/frame/user_key_prompt.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/texts/texts.h"

namespace Frame {

namespace {

// SystemSecurity's bit of the set-up and weights-and-measures levels (2, 3):
// a register opened that far asks for no user key.
constexpr int8_t kSetupLevelBit = 0x2;
// The confirmation box's password-incorrect message.
constexpr uint8_t kPasswordIncorrect = 7;

XString entry_text()
{
    QVRFields::QVRField* field = global().GetQVRField(GUIF_UserKeyPassword);
    return field ? field->FieldValue : XString();
}

}  // namespace

UserKeyPrompt::UserKeyPrompt(Core::Group& screen, PromptFlag flag, int32_t protection)
    : screen_(screen)
    , flag_(flag)
    , protection_(protection)
{ }

UserKeyPrompt::~UserKeyPrompt() = default;

bool& UserKeyPrompt::flag() const
{
    Application::DeviceClass& d = device();
    return flag_ == PromptFlag::Menu ? d.PromptMenuPassword : d.PromptSetupPassword;
}

void UserKeyPrompt::OnFocusGained()
{
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    if (!flag() || (d.SystemSecurity & kSetupLevelBit) != 0)
        return;
    // A key that cannot be read leaves the one read last.
    XPtr<QVRFields::QVRReturnInfo> key = g.GetQVRFieldValue(QVRF_UserSetKey);
    if (key && key->ReturnCode == 0)
        key_ = g.SetSpecialCharacters(key->FieldValue);
    if (!PasswordPrompt) {
        XPtr<QVRFields::QVRReturnInfo> protection = g.GetQVRFieldValue(QVRF_MenuAccessProtection);
        if (!protection || g.StringToInt32(protection->FieldValue) != protection_)
            return;
        (void)g.SetQVRFieldValue(GUIF_UserKeyPassword, XString());
        editorOpened_ = false;
        editorShown_ = false;
        PasswordPrompt = true;
        EwPostSignal(EwNewSlot(this, &UserKeyPrompt::OpenPasswordDialog), this);
        return;
    }
    // The screen can be laid out again while the editor it asked for has not
    // come yet: only a focus that the editor gives back answers the prompt.
    if (!editorShown_)
        return;
    // The cancel key's mark is taken here, so that it never outlives this
    // prompt, whatever the answer.
    cancelled_ = d.PasswordCancelled;
    d.PasswordCancelled = false;
    if (g.SetSpecialCharacters(entry_text()) != key_)
        EwPostSignal(EwNewSlot(this, &UserKeyPrompt::CloseDialog), this);
    PasswordPrompt = false;
    editorOpened_ = false;
    editorShown_ = false;
    flag() = false;
}

void UserKeyPrompt::OnFocusLost()
{
    if (PasswordPrompt && editorOpened_)
        editorShown_ = true;
}

void UserKeyPrompt::OpenPasswordDialog(XObject*)
{
    Application::LRGlobal& g = global();
    Core::Root* root = g.GetRootScreen();
    if (!PasswordPrompt)
        return;
    // Another screen came over this one before the editor could open (or
    // this one has closed): the next focus gain asks afresh.
    if (!root || root->GetModalGroup() != &screen_) {
        PasswordPrompt = false;
        return;
    }
    editorOpened_ = true;
    (void)g.OpenEditDialog(root, GUIF_UserKeyPassword, -1, EwGetVariantOfString(QVRStringsUserKeyInfo));
}

void UserKeyPrompt::CloseDialog(XObject*)
{
    Application::LRGlobal& g = global();
    g.CloseModalScreen(&screen_);
    if (cancelled_) {
        cancelled_ = false;
        return;
    }
    g.OpenConfirmation(kPasswordIncorrect);
}

}  // namespace Frame
