// The text bound to a field (Widgets::QVRTextField) on the rig: which numbers
// it observes on the device object for each bound number, what a change of
// one of them does to its text, re-binding, the numbers that observe nothing,
// and the wrap rule of its text setter.
//
// Renders are counted from outside the rendering: a view of a test class
// counts the texts it is given (every rendering of a field with a field
// object gives it one), and the changes come from the register's field
// layer through the global object's writes, which notify the device object.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/application_texts.h"
#include "gui/texts/texts.h"
#include "gui/widgets/qvr_text_field.h"
#include "gui/widgets/widget_texts.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

// A field text that counts the texts it is given.
struct CountingField : Widgets::QVRTextField {
    void OnSetString(const XString& text) override
    {
        ++sets;
        Widgets::QVRTextField::OnSetString(text);
    }
    int sets = 0;
};

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }
std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }

class TextFieldBinding : public GuiRig {
protected:
    XPtr<CountingField> NewValueView()
    {
        XPtr<CountingField> view = EwNewObject<CountingField>();
        view->OnSetBounds({0, 0, 400, 40});
        view->OnSetFont(&QVRResources::FontM());
        view->IsLabel = false;
        return view;
    }
    int32_t Observers(int32_t id) { return EwCountObjObservers(device, uint32_t(id)); }
    // The observer counts of these numbers now.
    std::map<int32_t, int32_t> Counts(const std::vector<int32_t>& ids)
    {
        std::map<int32_t, int32_t> counts;
        for (int32_t id : ids)
            counts[id] = Observers(id);
        return counts;
    }
    // Runs passes until the device object's notification of `field` has
    // reached a watcher attached now, and so every slot attached before it.
    bool Delivered(int32_t field)
    {
        notified.clear();
        return RunUntil([&] {
            for (uint32_t n : notified)
                if (n == uint32_t(field))
                    return true;
            return false;
        });
    }
    std::string FlowRateText(int32_t volumeUnit, int32_t rateBase)
    {
        return Shown(QVRF_FlowRate) + Utf8(Widgets::UnitSeparatorText)
            + Utf8(global->AbbrvUnitOfMeasureListItems[size_t(volumeUnit)]
                   + global->AbbrvFlowRateBaseListItems[size_t(rateBase)]);
    }
    std::string TempCorrectedText(int32_t compensation)
    {
        return Utf8(QVRStringsVolCorrectedTo) + Shown(QVRF_BaseTemperature) + Utf8(Widgets::UnitSeparatorText)
            + Utf8(global->CompensationTempListItems[size_t(compensation)]);
    }
};

// The numbers a view observes for each kind of bound number: the number
// itself and the companions its text is built from; a second view on the
// same companions adds its own observer, and a re-bind takes away only the
// view's own.
TEST_F(TextFieldBinding, ObservesItsNumberAndTheNumbersItsTextIsBuiltFrom)
{
    Boot();
    const std::vector<int32_t> companions = {QVRF_FlowRateBase, QVRF_VolumeUOM, QVRF_MonetaryUOM, QVRF_BaseTemperature,
                                             QVRF_CompensationType};
    struct Case {
        std::vector<int32_t> bound;
        std::vector<int32_t> also;
    };
    const Case cases[] = {
        {{QVRF_FlowRate, QVRF_MaximumFilterFlowRate, QVRF_DensityMinFlowRate, QVRF_StartFlowRate, QVRF_DeliveryFlowRate,
          QVRF_StageOneFlowRate, QVRF_StageTwoFlowRate},
         {QVRF_FlowRateBase, QVRF_VolumeUOM}},
        {{QVRF_PricePerUnit, QVRF_TaxPerUnit, QVRF_TaxPerTot, QVRF_TaxPercTot, QVRF_PriceSubTot, QVRF_TotalTax,
          QVRF_TotalPrice, QVRF_PricePreset, QVRF_PriceIncludingTaxes, QVRF_PriceRemaining},
         {QVRF_MonetaryUOM}},
        {{GUIF_TempCorrectedTo}, {QVRF_BaseTemperature, QVRF_CompensationType}},
        // Numbers without companions, one of each range.
        {{QVRF_GrossPreset, QVRF_CompensationType, QVRF_EthernetIPAddress, 32768, GUIF_WasteOilInterlockIX}, {}},
    };
    for (const Case& c : cases) {
        for (int32_t n : c.bound) {
            SCOPED_TRACE("bound to " + std::to_string(n));
            std::vector<int32_t> ids = companions;
            ids.push_back(n);
            const std::map<int32_t, int32_t> before = Counts(ids);
            XPtr<CountingField> view = NewValueView();
            XPtr<CountingField> other = NewValueView();
            view->OnSetQVRField(n);
            other->OnSetQVRField(n);
            std::map<int32_t, int32_t> views;  // views observing each number
            for (int32_t id : ids) {
                views[id] = id == n ? 2 : 0;
                for (int32_t a : c.also)
                    if (a == id)
                        views[id] = 2;
                EXPECT_EQ(Observers(id), before.at(id) + views[id]) << "observers of " << id;
            }
            // Re-bound to a number of no companions, the view lets go of its
            // own observers only; the other view still observes them all.
            view->OnSetQVRField(QVRF_GrossQty);
            for (int32_t id : ids)
                EXPECT_EQ(Observers(id), before.at(id) + views[id] / 2) << "observers of " << id;
            other->OnSetQVRField(-1);
            EXPECT_EQ(Counts(ids), before);
            view->OnSetQVRField(-1);
        }
    }
}

// A change of a companion field, written through the field layer, renders a
// flow rate, a total price and the temperature-correction text again with
// the new unit, currency or base.
TEST_F(TextFieldBinding, ChangesOfTheCompanionsRenderTheTextAgain)
{
    Boot();
    ASSERT_EQ(Write(QVRF_NetForReferenceOnly, "1"), 0);
    ASSERT_EQ(Write(QVRF_CompensationType, "1"), 0);
    ASSERT_EQ(Write(QVRF_VolumeUOM, "0"), 0);
    ASSERT_EQ(Write(QVRF_FlowRateBase, "0"), 0);
    XPtr<CountingField> flow = NewValueView();
    XPtr<CountingField> price = NewValueView();
    XPtr<CountingField> corrected = NewValueView();
    flow->OnSetQVRField(QVRF_FlowRate);
    price->OnSetQVRField(QVRF_TotalPrice);
    corrected->OnSetQVRField(GUIF_TempCorrectedTo);
    // The binding renders at once.
    EXPECT_EQ(Utf8(flow->OnGetString()), FlowRateText(0, 0));
    EXPECT_EQ(Utf8(price->OnGetString()), Shown(QVRF_MonetaryUOM) + Shown(QVRF_TotalPrice));
    EXPECT_EQ(Utf8(corrected->OnGetString()), TempCorrectedText(1));

    struct Case {
        int32_t field;
        const char* value;
        CountingField* view;
        std::function<std::string()> expected;
    };
    const Case cases[] = {
        {QVRF_FlowRateBase, "2", flow.get(), [&] { return FlowRateText(0, 2); }},
        {QVRF_VolumeUOM, "1", flow.get(), [&] { return FlowRateText(1, 2); }},
        {QVRF_MonetaryUOM, "EUR", price.get(), [&] { return "EUR" + Shown(QVRF_TotalPrice); }},
        {QVRF_BaseTemperature, "20.0", corrected.get(), [&] { return TempCorrectedText(1); }},
        {QVRF_CompensationType, "2", corrected.get(), [&] { return TempCorrectedText(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " := " + c.value);
        const std::string before = Utf8(c.view->OnGetString());
        ASSERT_EQ(Write(c.field, c.value), 0);
        ASSERT_EQ(Shown(c.field), c.value);
        const std::string expected = c.expected();
        ASSERT_NE(before, expected) << "the change must show";
        EXPECT_TRUE(RunUntil([&] { return Utf8(c.view->OnGetString()) == expected; }))
            << "shows \"" << Utf8(c.view->OnGetString()) << "\", expected \"" << expected << "\"";
    }
}

// The same number again neither renders nor observes again; re-bound to
// another number, the view renders no more for the old one or its
// companions, and the observer counts return to what they were.
TEST_F(TextFieldBinding, ReBindingLetsGoOfThePreviousNumbers)
{
    Boot();
    const std::map<int32_t, int32_t> before =
        Counts({QVRF_FlowRate, QVRF_FlowRateBase, QVRF_VolumeUOM, QVRF_GrossPreset});
    XPtr<CountingField> view = NewValueView();
    view->OnSetQVRField(QVRF_FlowRate);
    const int renders = view->sets;
    EXPECT_GT(renders, 0) << "the binding renders";
    view->OnSetQVRField(QVRF_FlowRate);
    EXPECT_EQ(view->sets, renders) << "the same number renders once";
    EXPECT_EQ(Observers(QVRF_FlowRate), before.at(QVRF_FlowRate) + 1);
    EXPECT_EQ(Observers(QVRF_FlowRateBase), before.at(QVRF_FlowRateBase) + 1);

    // A watcher attached after the view: once it has heard of a change, so
    // has every observer the view still had.
    // (The watcher is one more observer of each.)
    Watch({QVRF_FlowRateBase, QVRF_VolumeUOM, QVRF_FlowRate, QVRF_GrossPreset});
    view->OnSetQVRField(QVRF_GrossPreset);
    EXPECT_EQ(Observers(QVRF_FlowRate), before.at(QVRF_FlowRate) + 1);
    EXPECT_EQ(Observers(QVRF_FlowRateBase), before.at(QVRF_FlowRateBase) + 1);
    EXPECT_EQ(Observers(QVRF_VolumeUOM), before.at(QVRF_VolumeUOM) + 1);
    EXPECT_EQ(Observers(QVRF_GrossPreset), before.at(QVRF_GrossPreset) + 2);
    const int afterRebind = view->sets;
    EXPECT_GT(afterRebind, renders) << "the new number renders";
    ASSERT_EQ(Write(QVRF_FlowRateBase, "1"), 0);
    ASSERT_TRUE(Delivered(QVRF_FlowRateBase));
    ASSERT_EQ(Write(QVRF_VolumeUOM, "2"), 0);
    ASSERT_TRUE(Delivered(QVRF_VolumeUOM));
    EXPECT_EQ(view->sets, afterRebind) << "a change of the old companions renders nothing";
    // Its own number still renders.
    ASSERT_EQ(Write(QVRF_GrossPreset, "125"), 0);
    ASSERT_TRUE(Delivered(QVRF_GrossPreset));
    EXPECT_GT(view->sets, afterRebind);
    EXPECT_EQ(view->QVRField, QVRF_GrossPreset);
}

// -1 and -2 observe nothing (and a view bound to a number first lets go of
// it); -2 shows an empty text, as does the view whatever it showed before.
TEST_F(TextFieldBinding, NoFieldAndTheEmptyFieldObserveNothing)
{
    Boot();
    const std::vector<int32_t> ids = {QVRF_TotalPrice, QVRF_MonetaryUOM};
    for (int32_t n : {-1, -2}) {
        SCOPED_TRACE(n);
        const std::map<int32_t, int32_t> before = Counts(ids);
        XPtr<CountingField> view = NewValueView();
        view->OnSetQVRField(QVRF_TotalPrice);
        view->OnSetString(u"stale");
        view->OnSetQVRField(n);
        EXPECT_EQ(view->QVRField, n);
        EXPECT_EQ(Counts(ids), before);
        EXPECT_EQ(Observers(n), 0);
        if (n == -2) {
            EXPECT_EQ(Utf8(view->OnGetString()), "");
        }
        // A change of the currency it observed renders nothing.
        Watch({QVRF_MonetaryUOM});
        const int sets = view->sets;
        ASSERT_EQ(Write(QVRF_MonetaryUOM, n == -1 ? "CHF" : "GBP"), 0);
        ASSERT_TRUE(Delivered(QVRF_MonetaryUOM));
        EXPECT_EQ(view->sets, sets);
    }
}

// The valid numbers are those the device object's counts give at the
// moment of binding: before the first load widens the register ranges,
// 444 and 32661 have no place; after it they do. Numbers around the ranges'
// edges observe only inside them.
TEST_F(TextFieldBinding, TheValidRangesAreTheDevicesCountsAtBinding)
{
    ASSERT_EQ(device->MaxQVRKxFields, 444);
    ASSERT_EQ(device->NumQVRPsuedoFields, 105);
    struct Case {
        int32_t n;
        bool valid;
    };
    const Case cases[] = {{0, true},
                          {443, true},
                          {444, false},
                          {QVRF_ActiveDeliveryAtStart, false},
                          {QVRF_EthernetIPAddress, true},
                          {QVRF_LogControl, true},
                          {32767, false},
                          {32768, true},
                          {GUIF_WasteOilInterlockIX, true},
                          {32844, false},
                          {65535, false},
                          {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const int32_t before = Observers(c.n);
        XPtr<CountingField> view = NewValueView();
        view->OnSetQVRField(c.n);
        EXPECT_EQ(Observers(c.n), before + (c.valid ? 1 : 0));
    }
    // The first load's counts, as the device object takes them.
    EndBootDisplay();
    for (int32_t n : {444, 32661}) {
        SCOPED_TRACE(n);
        const int32_t before = Observers(n);
        XPtr<CountingField> view = NewValueView();
        view->OnSetQVRField(n);
        EXPECT_EQ(Observers(n), before + 1);
    }
}

// The wrap rule of the text setter: only a text that holds the wrap mark
// and is wider than the view switches it to the extra-small font, wrapped;
// the switch stays for the texts that follow.
TEST_F(TextFieldBinding, ATooWideTextWithTheWrapMarkWrapsInTheExtraSmallFont)
{
    Resources::Font& start = QVRResources::FontL();
    Resources::Font& small = QVRResources::FontXS1();
    ASSERT_NE(&start, &small);
    const XString mark = EwGetVariantOfString(Widgets::WrapMarkerText);
    const XString wide = u"Volume corrected to the base " + mark + u"temperature of the product";
    const XString wideNoMark = u"Volume corrected to the base temperature of the product";
    const XString narrow = u"Base" + mark + u"temp";
    constexpr int32_t width = 300;
    ASSERT_GT(start.TextWidth(wideNoMark), width);
    ASSERT_LE(start.TextWidth(narrow), width);
    struct Case {
        const char* what;
        XString text;
        bool hasFont;
        bool switches;
    };
    const Case cases[] = {
        {"wide, with the mark", wide, true, true},
        {"wide, without it", wideNoMark, true, false},
        {"narrow, with the mark", narrow, true, false},
        {"no font", wide, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XPtr<Widgets::QVRTextField> view = EwNewObject<Widgets::QVRTextField>();
        view->OnSetBounds({0, 0, width, 120});
        if (c.hasFont)
            view->OnSetFont(&start);
        view->OnSetString(c.text);
        EXPECT_EQ(view->OnGetString(), c.text);
        Resources::Font* expected = !c.hasFont ? nullptr : c.switches ? &small : &start;
        EXPECT_EQ(view->OnGetFont(), expected);
        if (c.hasFont) {
            EXPECT_EQ(view->GetNoOfRows() > 1, c.switches) << "rows: " << view->GetNoOfRows();
        }
        if (c.switches) {
            // The next text, without the mark, keeps both.
            view->OnSetString(wideNoMark + u" " + wideNoMark);
            EXPECT_EQ(view->OnGetFont(), &small);
            EXPECT_GT(view->GetNoOfRows(), 1);
        }
    }
}

// A view given smaller faces (the home fields' labels): each text takes the
// largest face it fits in on one row, the view's own first; a text that fits
// none takes the smallest (and is cut there, as the check of every screen
// then reports); a text that fits again gets the own face back.
TEST_F(TextFieldBinding, ATooWideTextStepsDownToTheLargestFaceThatHoldsIt)
{
    Resources::Font& own = QVRResources::FontS();
    Resources::Font& xs = QVRResources::FontXS();
    Resources::Font& smallest = QVRResources::FontCondensedXXS();
    constexpr int32_t width = 160;
    XPtr<Widgets::QVRTextField> view = EwNewObject<Widgets::QVRTextField>();
    view->OnSetBounds({0, 0, width, 26});
    view->OnSetFont(&own);
    view->OnSetFitFonts({&xs, &QVRResources::FontXS1(), &QVRResources::FontCondensedXS1(), &smallest});
    // A text just wider than the own face allows, one that fits XS only by
    // a character, and one no face holds.
    XString justOver = u"GROSS";
    while (own.TextWidth(justOver) <= width)
        justOver += u"W";
    XString xsEdge = u"GROSS";
    while (xs.TextWidth(xsEdge + u"W") <= width)
        xsEdge += u"W";
    ASSERT_GT(own.TextWidth(xsEdge), width);
    const XString tooWide = u"PRICE INCLUDING TAXES AND DUTIES OF EVERY KIND";
    ASSERT_GT(smallest.TextWidth(tooWide), width);
    struct Case {
        const char* what;
        XString text;
        Resources::Font* face;
    };
    const Case cases[] = {
        {"fits the own face", u"NET", &own},  {"one character too many for the own face", justOver, &xs},
        {"fills the next face", xsEdge, &xs}, {"one character more", xsEdge + u"W", nullptr},
        {"fits none", tooWide, &smallest},    {"fits again", u"PRESET", &own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->OnSetString(c.text);
        EXPECT_EQ(view->OnGetString(), c.text);
        Resources::Font* face = view->OnGetFont();
        if (c.face)
            EXPECT_EQ(face, c.face);
        else
            EXPECT_TRUE(face != &own && face != &xs);
        EXPECT_EQ(face->TextWidth(c.text) <= width, c.face != &smallest);
        EXPECT_EQ(view->GetNoOfRows(), 1);
    }
}

}  // namespace
}  // namespace guitest
