// Every screen reads whole, in every kit language, by day and by night: the
// walk of every screen (tests/gui/walk/screen_walk.h) stops at each screen,
// and the check (text_check.h) finds there every text that is cut, drawn
// over another, or drawn in its background's colour, and, in a language of
// its own, every field label still shown in English. One case per language
// and colour scheme, each its own test, so that they run side by side.
//
// A failure names the stop (the screen), the view, the language and the
// scheme, and writes the frame as a PNG into the build tree
// (tests/gui/texts/screen_texts/). The defects still open, which need a
// change of a screen's layout, are listed in screen_texts_open.tsv (one line
// each: stop, view, language, scheme, kind): the check reports them as known
// and does not fail on them, and fails on a listed one that no longer
// occurs, so that the list only shrinks.
//
// Every multilingual constant must be measured: shown by a stop (its text
// found in a view's string), or, for the few that no walked screen shows,
// measured here against the view the screen that shows it gives it
// (screen_texts_unshown.inc). A constant measured nowhere fails the case.
//
// QV_SCREEN_TEXTS_DUMP=1 in the environment prints every text of every stop
// ("DUMP stop<TAB>view<TAB>text<TAB>the pixels left beside its ink"), with
// the names the lists above use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/device_field_flags.h"
#include "gui/editors/drop_down.h"
#include "gui/global/qvr_resources.h"
#include "gui/kit/harness/gui_harness.h"
#include "gui/kit/views_text.h"
#include "gui/texts/texts.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/gui/texts/text_check.h"
#include "tests/gui/walk/screen_walk.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

// ---- The check itself, on a plain screen ----

struct Planted {
    const char* name;
    // The text's view: its string, bounds and whether it wraps.
    const char16_t* text;
    XRect bounds;
    bool wrap;
    XColor color;
    // A second text over or beside it (empty: none).
    const char16_t* other;
    XRect otherBounds;
    const char* kind;  // the defect expected, "" for none
};

constexpr XColor kBlack = XColor::Rgb(0x000000), kWhite = XColor::Rgb(0xFFFFFF), kGrey = XColor::Rgb(0x9A9A9A);

const Planted kPlanted[] = {
    {"fits", u"Delivery", {100, 100, 300, 130}, false, kBlack, u"", {}, ""},
    {"too wide", u"Delivery ticket number", {100, 100, 160, 130}, false, kBlack, u"", {}, "cut"},
    {"too tall", u"Delivery", {100, 100, 300, 108}, false, kBlack, u"", {}, "cut"},
    {"wraps into two rows of one", u"Delivery ticket number", {100, 100, 180, 130}, true, kBlack, u"", {}, "cut"},
    {"a word broken", u"Lieferscheinnummer", {100, 100, 130, 300}, true, kBlack, u"", {}, "cut"},
    {"wraps whole", u"Delivery ticket number", {100, 100, 220, 200}, true, kBlack, u"", {}, ""},
    {"over another", u"Delivery", {100, 100, 300, 130}, false, kBlack, u"Ticket", {110, 100, 310, 130}, "overlap"},
    {"beside another", u"Delivery", {100, 100, 300, 130}, false, kBlack, u"Ticket", {100, 140, 300, 170}, ""},
    {"white on white", u"Delivery", {100, 100, 300, 130}, false, kWhite, u"", {}, "colour"},
    {"grey on white", u"Delivery", {100, 100, 300, 130}, false, kGrey, u"", {}, ""},
};

TEST(ScreenTextCheck, FindsEveryPlantedDefect)
{
    GuiTest::Harness harness;
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.name);
        XPtr<Core::Group> screen = PlainScreen(kWhite);
        XPtr<Views::Text> text = EwNewObject<Views::Text>();
        text->SetName("Label");
        text->OnSetFont(&QVRResources::FontM());
        text->OnSetColor(p.color);
        text->OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
        text->OnSetWrapText(p.wrap);
        text->OnSetBounds(p.bounds);
        text->OnSetString(p.text);
        screen->Add(text.get());
        XPtr<Views::Text> other = EwNewObject<Views::Text>();
        other->SetName("Other");
        other->OnSetFont(&QVRResources::FontM());
        other->OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
        other->OnSetBounds(p.otherBounds);
        other->OnSetString(p.other);
        screen->Add(other.get());
        harness.Root().Add(screen.get(), 0);
        harness.RunPasses(2);
        const auto defects = textcheck::Judge(textcheck::Measure(*screen), &harness.Screen());
        std::string found;
        for (const auto& d : defects)
            found += d.kind + " " + d.view + ": " + d.detail + "\n";
        if (*p.kind) {
            ASSERT_EQ(defects.size(), 1u) << found;
            EXPECT_EQ(defects[0].kind, p.kind) << found;
            EXPECT_EQ(defects[0].view, std::string(p.kind) == "overlap" ? "Label + Other" : "Label") << found;
        } else {
            EXPECT_TRUE(defects.empty()) << found;
        }
        harness.Root().Remove(screen.get());
        harness.RunPasses(1);
    }
}

TEST(ScreenTextCheck, ATextThatScrollsIsJudgedByItsWidthAlone)
{
    GuiTest::Harness harness;
    XPtr<Core::Group> screen = PlainScreen(kWhite);
    XPtr<Views::Text> text = EwNewObject<Views::Text>();
    text->SetName("InfoText");
    text->OnSetFont(&QVRResources::FontM());
    text->OnSetColor(kBlack);
    text->OnSetWrapText(true);
    text->OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop);
    text->OnSetBounds({100, 100, 400, 140});
    text->OnSetString(u"One row^two rows^three rows^four rows");
    screen->Add(text.get());
    harness.Root().Add(screen.get(), 0);
    harness.RunPasses(2);
    EXPECT_EQ(textcheck::Judge(textcheck::Measure(*screen), &harness.Screen()).size(), 1u);
    EXPECT_TRUE(textcheck::Judge(textcheck::Measure(*screen, {"InfoText"}), &harness.Screen()).empty());
}

// ---- Every screen, per language and scheme ----

struct Case {
    const char* name;  // in the list of open defects and the test's name
    int32_t kit;       // the kit language
};

const Case kLanguages[] = {{"en", 0}, {"zh", 1}, {"es", 2}, {"fr", 3}, {"pt", 4}, {"de", 5}, {"he", 6}, {"master", 7}};
const char* const kSchemes[] = {"day", "night"};

// The case's language in its failure messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

using Param = std::tuple<Case, const char*>;

// The views whose rows run on below them by design: the screens scroll them
// (the editors' descriptions, the ticket's text).
const std::vector<std::string> kScrolling = {"FieldDescription", "InfoTextIng"};

// Texts the screens draw in their background's colour by design, never to be
// seen: the ticket view's page keys are only the targets of Left and Right.
// Each by the top screen's class and the view.
const std::pair<const char*, const char*> kUnseen[] = {
    {"SaleNumberSelectQR", "LR/PageUpButton"},
    {"SaleNumberSelectQR", "LR/PageDownButton"},
};

// The constants no stop shows, each with the stop and the view it is
// measured on (screen_texts_unshown.inc).
struct Unshown {
    const char* name;
    const XStringConstant& constant;
    const char* stop;
    const char* view;
};
const Unshown kUnshown[] = {
#define UNSHOWN(constant, stop, view) {#constant, QVRStrings##constant, stop, view},
#include "tests/gui/texts/screen_texts_unshown.inc"
#undef UNSHOWN
};

// The English texts of the field labels that keep one text for every
// language (their field row marks no per-language label): a view of another
// language showing one whole (as a row's label, with or without its colon,
// or in capitals) shows a label left untranslated.
std::set<std::string> UntranslatedLabels()
{
    using namespace Application::DeviceFieldFlags;
    std::set<std::string> out;
    auto add = [&out](const XStringConstant* label, bool multilingual) {
        if (label && !multilingual && label->Texts[0] && *label->Texts[0])
            out.insert(EwStringToUtf8(EwStringToUpper(XString(label->Texts[0]))));
    };
#define QVR_FIELD(member, number, type, width, security, flags, value, fallback, label, editLabel, description, \
                  shortLabel)                                                                                   \
    add(label, ((flags)&MlLabel) != 0);                                                                         \
    add(editLabel, ((flags)&MlEdit) != 0);                                                                      \
    add(shortLabel, ((flags)&MlShort) != 0);
#include "gui/bridge/device_fields.inc"
#undef QVR_FIELD
    return out;
}

// One line of the list of open defects.
using Key = std::tuple<std::string, std::string, std::string, std::string, std::string>;

std::string openListPath() { return qvtest::source_dir() + "/tests/gui/texts/screen_texts_open.tsv"; }

std::set<Key> readOpenList(const std::string& language, const std::string& scheme)
{
    std::set<Key> keys;
    std::ifstream in(openListPath());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string part; std::getline(s, part, '\t');)
            f.push_back(part);
        if (f.size() == 5 && f[2] == language && f[3] == scheme)
            keys.insert({f[0], f[1], f[2], f[3], f[4]});
    }
    return keys;
}

class ScreenTexts : public GuiRig, public ::testing::WithParamInterface<Param> {
protected:
    std::string language() const { return std::get<0>(GetParam()).name; }
    std::string scheme() const { return std::get<1>(GetParam()); }

    // What one stop shows: the screen on top, and beside an open drop-down
    // list the editor under it (its texts the list covers left out).
    void check(guiwalk::Walk& walk, const std::string& stop)
    {
        std::vector<textcheck::Shown> texts = textcheck::Measure(*walk.Top(), kScrolling);
        const std::string top = guiwalk::Walk::ClassName(walk.Top());
        std::erase_if(texts, [&](const textcheck::Shown& s) {
            for (const auto& [screen, view] : kUnseen)
                if (top == screen && s.view == view)
                    return true;
            return false;
        });
        if (Core::Group* under = walk.UnderList()) {
            std::vector<XRect> covers;
            for (int32_t i = 0; i < walk.Top()->CountViews(); ++i)
                if (Core::View* v = walk.Top()->GetViewAtIndex(i); v && v->OnGetVisible())
                    covers.push_back(v->GetAbsoluteBounds());
            for (textcheck::Shown& s : textcheck::Measure(*under, kScrolling)) {
                bool covered = false;
                for (const XRect& c : covers)
                    covered = covered || !c.Intersect(s.seen).IsEmpty();
                if (!covered) {
                    s.view = "under/" + s.view;
                    texts.push_back(std::move(s));
                }
            }
        }
        // Kept in upper case: some views show their text so (the home
        // fields' labels, the alarms' titles).
        for (const textcheck::Shown& s : texts)
            shownTexts_.insert(EwStringToUpper(EwNewStringUtf8(s.text.c_str())));
        if (std::getenv("QV_SCREEN_TEXTS_DUMP"))
            for (const textcheck::Shown& s : texts)
                std::printf("DUMP %s\t%s\t%s\t%d\n", stop.c_str(), s.view.c_str(), s.text.c_str(),
                            int(std::min(s.area.Point2.X - s.ink.Point2.X, s.ink.Point1.X - s.area.Point1.X)));
        std::vector<textcheck::Defect> defects = textcheck::Judge(texts, &harness->Screen());
        // In a language of its own, no field label reads in English (the
        // views that show fields' labels: a row's label or header, a home
        // field's label).
        static const std::set<std::string> english = UntranslatedLabels();
        static const std::regex labelView(".*(LabelText|HeaderText|/Label[0-9]+)");
        if (language() != "en" && language() != "master")
            for (const textcheck::Shown& s : texts) {
                if (!std::regex_match(s.view, labelView))
                    continue;
                std::string upper = EwStringToUtf8(EwStringToUpper(EwNewStringUtf8(s.text.c_str())));
                if (!upper.empty() && upper.back() == ':')
                    upper.pop_back();
                if (english.count(upper))
                    defects.push_back({s.view, "english", "the field label \"" + s.text + "\" is not translated"});
            }
        // The constants measured here on a view that would show them.
        for (const Unshown& u : kUnshown) {
            if (stop != u.stop)
                continue;
            measured_.insert(u.name);
            if (!*u.view)
                continue;
            const auto shown = textcheck::MeasureInPlace(*walk.Top(), u.view, EwGetVariantOfString(u.constant));
            if (shown.empty())
                ADD_FAILURE() << "screen " << stop << " has no text view " << u.view << " to measure " << u.name;
            for (textcheck::Defect& d : textcheck::Judge(shown, nullptr)) {
                d.view += "=" + std::string(u.name);
                defects.push_back(std::move(d));
            }
        }
        bool pictured = false;
        for (const textcheck::Defect& d : defects) {
            const Key key{stop, d.view, language(), scheme(), d.kind};
            found_.insert(key);
            if (open_.count(key))
                continue;
            std::string png;
            if (!pictured) {
                const std::string folder = qvtest::binary_dir() + "/tests/gui/texts/screen_texts";
                std::filesystem::create_directories(folder);
                png = folder + "/" + language() + "_" + scheme() + "_" + stop + ".png";
                (void)harness->DumpPng(png);
                pictured = true;
            }
            ADD_FAILURE() << "screen " << stop << ", view " << d.view << ", " << language() << ", " << scheme() << ": "
                          << d.kind << ": " << d.detail << (png.empty() ? "" : "; frame: " + png);
        }
    }

    // The constants no stop showed, in this language.
    std::vector<std::string> unmeasured() const
    {
        std::vector<std::string> names;
        const int32_t kit = std::get<0>(GetParam()).kit;
        auto seen = [&](const XStringConstant& constant) {
            const char16_t* t = constant.Texts[kit] ? constant.Texts[kit] : constant.Texts[0];
            const XString wanted = EwStringToUpper(XString(t));
            for (const XString& s : shownTexts_)
                if (s.find(wanted) != XString::npos)
                    return true;
            return false;
        };
#define QVR_MULTILINGUAL(name)                              \
    if (!measured_.count(#name) && !seen(QVRStrings##name)) \
        names.push_back(#name);
#include "gui/texts/multilingual.inc"
#undef QVR_MULTILINGUAL
        return names;
    }

    std::set<Key> open_;
    std::set<Key> found_;
    std::set<XString> shownTexts_;
    std::set<std::string> measured_;
};

TEST_P(ScreenTexts, EveryScreenReadsWhole)
{
    open_ = readOpenList(language(), scheme());
    AttachBoard();
    ASSERT_FALSE(HasFatalFailure());
    Boot();
    harness->RunPasses(2);
    // The language through the register's language field, as the operator
    // sets it; the night look by the ready screen's key.
    const int32_t kit = std::get<0>(GetParam()).kit;
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, EwNewStringInt(Application::LanguageFieldValueOf(kit))), 0);
    harness->RunPasses(3);
    ASSERT_EQ(EwGetLanguage(), kit);
    (void)global->PopAllModalDialogs();
    harness->RunPasses(3);
    if (scheme() == "night") {
        ASSERT_TRUE(harness->RunKeyScript("Backspace pass:3"));
        ASSERT_TRUE(EwStylesContains(EwGetStyles(), 1));
    }

    guiwalk::Walk walk(*harness, *global, *device);
    walk.OnBoard([&](const std::string& line) { return board->command(line); });
    walk.Run([&](const std::string& stop) { check(walk, stop); });
    for (const std::string& problem : walk.Problems())
        ADD_FAILURE() << "the walk: " << problem;
    for (const std::string& page : walk.PagesMissed())
        ADD_FAILURE() << "the walk showed no window of " << page;
    EXPECT_GT(walk.Stops().size(), 300u);
    for (const Unshown& u : kUnshown)
        if (!measured_.count(u.name))
            ADD_FAILURE() << "no stop " << u.stop << " to measure " << u.name << " on";

    for (const Key& key : open_)
        if (!found_.count(key))
            ADD_FAILURE() << "screen " << std::get<0>(key) << ", view " << std::get<1>(key) << ", " << language()
                          << ", " << scheme() << ": the " << std::get<4>(key)
                          << " listed as open no longer occurs: take it off " << openListPath();
    const std::vector<std::string> missing = unmeasured();
    std::string names;
    for (const std::string& name : missing)
        names += " " + name;
    EXPECT_TRUE(missing.empty()) << missing.size() << " multilingual constants measured nowhere:" << names;
}

INSTANTIATE_TEST_SUITE_P(, ScreenTexts,
                         ::testing::Combine(::testing::ValuesIn(kLanguages), ::testing::ValuesIn(kSchemes)),
                         [](const ::testing::TestParamInfo<Param>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param);
                         });

}  // namespace
}  // namespace guitest
