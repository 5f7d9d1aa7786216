// The demo scene.
#include "gui/kit/demo/demo_scene.h"

#include "platform/font_location.h"

#include <QrCode.hpp>

namespace Demo {

// Fills a root group with a fixed 800x480 picture that needs no input, since its positions,
// colours and data are constants. BuildScene paints the shared bitmaps and then adds the views one
// after another; each goes on top of the stack, so the order of the calls is the drawing order.
// The list gets its content the other way round: it signals its panel, which writes the caption of
// the row being loaded. One set of fonts and bitmaps, made on first use, serves the scene.
const char* const kQrText = "KD7000 kit demo: sale 000123";

namespace {

// The scene's resources, each defined once.
struct Resources_ {
    Resources::Font Title{"DemoTitle", font_path("DejaVuSans-Bold.ttf"), 28};
    Resources::Font Body{"DemoBody", font_path("DejaVuSerif.ttf"), 15};
    Resources::Font Mono{"DemoMono", font_path("DejaVuSansMono.ttf"), 14};
    Resources::Font Small{"DemoSmall", font_path("DejaVuSans.ttf"), 14};
    Resources::Font Bold{"DemoBold", font_path("DejaVuSans-Bold.ttf"), 14};
    Resources::Font Row{"DemoRow", font_path("DejaVuSans.ttf"), 16};
    Resources::Bitmap Tile{"DemoTile", 16, 16};
    Resources::Bitmap Drop{"DemoDrop", 32, 32};
    Resources::Bitmap Qr{"DemoQr", 1, 1};
};

Resources_& res()
{
    // Made on the first call and never deleted, so pointers that views hold to these fonts and
    // bitmaps stay valid even while the program exits.
    static auto* r = new Resources_;
    return *r;
}

void paintBitmaps()
{
    // A faint diagonal tile for the wallpaper.
    res().Tile.Fill(0xFF1E2A36u);
    // The line runs from corner to corner, so it continues in the next tile down and to the right:
    // pixel (15,15) is followed by that tile's (0,0).
    for (int i = 0; i < 16; ++i)
        res().Tile.SetPixel(i, i, 0xFF2C3E50u);
    // A drop: a disc that fades out at its edge.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Squared distances from the centre (16,16) avoid a square root. Pixels beyond radius
            // 15 are skipped and keep what the new bitmap held.
            const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
            if (d2 > 15 * 15)
                continue;
            // The ring between radius 13 and 15 is half transparent: (16,2) has d2 = 196, above
            // 169, and gets 128, while (16,3) has exactly 169 and gets 255.
            const uint32_t a = d2 > 13 * 13 ? 128u : 255u;
            res().Drop.SetPixel(x, y, (a << 24) | 0x2E86DEu);
        }
}

// The QR code as a bitmap: black modules on white with the four-module quiet
// zone readers need, three pixels per module.
Resources::Bitmap* makeQr()
{
    using qrcodegen::QrCode;
    // The encoder picks the smallest code that holds the text, so the size is known only
    // afterwards and the bitmap is measured from it. A code of 29 modules gives (29 + 8) * 3 = 111
    // pixels a side.
    const QrCode qr = QrCode::encodeText(kQrText, QrCode::Ecc::MEDIUM);
    constexpr int kScale = 3, kQuiet = 4;
    const int size = (qr.getSize() + 2 * kQuiet) * kScale;
    auto* bitmap = new Resources::Bitmap("DemoQr", size, size);
    // White goes everywhere first, so the loop paints dark modules only and the quiet zone needs
    // no code of its own.
    bitmap->Fill(0xFFFFFFFFu);
    // The inner k counts the nine pixels of one module, k % 3 being the column and k / 3 the row:
    // k = 5 is column 2, row 1.
    for (int y = 0; y < qr.getSize(); ++y)
        for (int x = 0; x < qr.getSize(); ++x)
            if (qr.getModule(x, y))
                for (int k = 0; k < kScale * kScale; ++k)
                    bitmap->SetPixel((x + kQuiet) * kScale + k % kScale, (y + kQuiet) * kScale + k / kScale,
                                     0xFF000000u);
    return bitmap;
}

// A list row: a background that shows the selection and a caption.
class DemoRow : public Core::Group {
public:
    Views::Rectangle Background;
    Views::Text Caption;

    DemoRow()
    {
        Background.SetName("Background");
        Caption.SetName("Caption");
        Caption.OnSetFont(&res().Row);
        Caption.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
        // The background must be added before the caption, or it would be drawn over the text.
        Add(&Background);
        Add(&Caption);
    }
    void UpdateLayout(XPoint size) override
    {
        // The background stops one pixel short, which leaves a thin gap between rows: a row 30
        // high gets a background of 29.
        Background.OnSetBounds({0, 0, size.X, size.Y - 1});
        Caption.OnSetBounds({10, 0, size.X - 10, size.Y});
    }
    // The kit calls this when a dynamic state bit changes, so a row recolours itself as the
    // selection moves. The constructor sets no colours; both come from here.
    void UpdateViewState(int32_t state) override
    {
        const bool selected = state & CoreViewStateSelected;
        Background.OnSetColor(selected ? XColor::Rgb(0xC10800) : XColor::Rgb(0xE3E3E3));
        Caption.OnSetColor(selected ? XColor::Rgb(0xFFFE7E) : XColor::Rgb(0x202020));
    }
};

// The list's owner: loads the rows.
class DemoPanel : public Core::Group {
public:
    Core::VerticalList List;

    DemoPanel()
    {
        List.SetName("List");
        List.OnSetBounds({0, 0, 230, 300});
        List.OnSetItemHeight(30);
        List.OnSetItemClass(EwClassOf<DemoRow>());
        // 40 rows of 30 pixels make 1200 in a list 300 high, so ten fit at a time and the rest
        // need scrolling.
        List.OnSetNoOfItems(40);
        // Items count from 0, so this selects the third row, the one LoadItem captions as product
        // 3.
        List.OnSetSelectedItem(2);
        List.OnSetOnLoadItem(EwNewSlot(this, &DemoPanel::LoadItem));
        Add(&List);
    }
    void LoadItem(XObject*)
    {
        // The list's View and Item describe the row being loaded. When the cast gives null the
        // call does nothing.
        if (auto* row = EwCastObject<DemoRow>(List.View))
            row->Caption.OnSetString(u"Product " + EwNewStringInt(List.Item + 1, 2));
    }
};

// A modal message box.
class DemoDialog : public Core::Group {
public:
    Views::Rectangle Shade;
    Views::Border Frame;
    Views::Text Message;
    Views::Text Hint;

    DemoDialog()
    {
        OnSetBounds({470, 255, 770, 395});
        // Children are placed relative to the dialog's corner, so the shade and the frame start at
        // 0,0 and repeat the dialog's size of 300 by 140.
        Shade.OnSetBounds({0, 0, 300, 140});
        Shade.OnSetColor(XColor::Rgba(0xF2F2F2F0));
        Frame.OnSetBounds({0, 0, 300, 140});
        Frame.OnSetWidth(3);
        Frame.OnSetColor(XColor::Rgb(0xC10800));
        Message.OnSetBounds({10, 15, 290, 85});
        Message.OnSetFont(&res().Bold);
        Message.OnSetColor(XColor::Rgb(0x000000));
        Message.OnSetWrapText(true);
        Message.OnSetString(u"Delivery stopped: the seal switch is open.");
        Hint.OnSetBounds({10, 95, 290, 130});
        Hint.OnSetFont(&res().Small);
        Hint.OnSetColor(XColor::Rgb(0x616161));
        Hint.OnSetString(u"Press OK to go on");
        // The order of this list is the stacking order, with the shade at the bottom and the texts
        // above it.
        for (auto [v, name] : {std::pair<Core::View*, const char*>{&Shade, "Shade"},
                               {&Frame, "Frame"},
                               {&Message, "Message"},
                               {&Hint, "Hint"}}) {
            v->SetName(name);
            Add(v);
        }
    }
};

// Creates a view, names and places it, and puts it on top of the group. The plain pointer stays
// valid after the local XPtr is gone because the group's child list holds its own.
template <class V>
V* place(Core::Group& g, const char* name, XRect bounds)
{
    XPtr<V> v = EwNewObject<V>();
    v->SetName(name);
    v->OnSetBounds(bounds);
    g.Add(v.get());
    return v.get();
}

}  // namespace

void BuildScene(Core::Root& root)
{
    paintBitmaps();
    Resources_& r = res();

    auto* wall = place<Views::Wallpaper>(root, "Wallpaper", {0, 0, 800, 480});
    wall->OnSetBitmap(&r.Tile);

    auto* header = place<Views::Rectangle>(root, "Header", {0, 0, 800, 50});
    // Equal colours at the two left corners and at the two right ones make the gradient run from
    // left to right only.
    header->OnSetColorTL(XColor::Rgb(0x1F4E79));
    header->OnSetColorTR(XColor::Rgb(0x43A8FF));
    header->OnSetColorBR(XColor::Rgb(0x43A8FF));
    header->OnSetColorBL(XColor::Rgb(0x1F4E79));
    auto* title = place<Views::Text>(root, "Title", {60, 0, 500, 50});
    title->OnSetFont(&r.Title);
    title->OnSetColor(XColor::Rgb(0xFFFFFF));
    title->OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    title->OnSetString(u"Kit demo");
    auto* logo = place<Views::Image>(root, "Logo", {10, 0, 50, 50});
    logo->OnSetBitmap(&r.Drop);
    auto* clock = place<Views::Text>(root, "Clock", {560, 0, 790, 50});
    clock->OnSetFont(&r.Mono);
    clock->OnSetColor(XColor::Rgb(0xFFFFFF));
    clock->OnSetAlignment(ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertCenter);
    clock->OnSetString(u"12:34  Sale 000123");

    // The list of products on the left.
    XPtr<DemoPanel> panel = EwNewObject<DemoPanel>();
    panel->SetName("Panel");
    // The panel is exactly as large as its list, 230 by 300; moving the panel moves the list
    // along.
    panel->OnSetBounds({10, 60, 240, 360});
    root.Add(panel.get());

    // A page of wrapped, justified text in a frame.
    auto* page = place<Views::Rectangle>(root, "PageBack", {250, 60, 560, 250});
    page->OnSetColor(XColor::Rgb(0xFFFFFF));
    auto* pageText = place<Views::Text>(root, "PageText", {258, 64, 552, 246});
    pageText->OnSetFont(&r.Body);
    pageText->OnSetColor(XColor::Rgb(0x202020));
    pageText->OnSetWrapText(true);
    pageText->OnSetAlignment(ViewsTextAlignmentAlignHorzJustified | ViewsTextAlignmentAlignVertTop);
    pageText->OnSetString(u"The register measures what the meter delivers, corrects it to the base temperature "
                          u"and prints a ticket at the end. Long words such as tempera\u00ADture~compensation "
                          u"break at their marks.^A hard break starts a new paragraph; 100%% shows a percent sign.");
    // Same bounds as PageBack, but added after the text so that the border is drawn over both.
    auto* frame = place<Views::Border>(root, "PageFrame", {250, 60, 560, 250});
    frame->OnSetWidth(2);
    frame->OnSetColor(XColor::Rgb(0x1F4E79));

    // Attributed text: two fonts, two colours, an inline bitmap.
    XPtr<Views::AttrSet> attrs = EwNewObject<Views::AttrSet>();
    // The digit in a tag of the string below is the index into these arrays: {f1} takes Bold, {c1}
    // yellow and {i1} the drop in Bitmaps[1].
    attrs->Fonts[0] = &r.Small;
    attrs->Fonts[1] = &r.Bold;
    attrs->Colors[0] = XColor::Rgb(0xFFFFFF);
    attrs->Colors[1] = XColor::Rgb(0xFFFF00);
    attrs->Bitmaps[1] = &r.Drop;
    auto* attributed = place<Views::AttributedText>(root, "Info", {250, 262, 560, 360});
    attributed->OnSetAttrSet(attrs.get());
    attributed->OnSetString(u"{f1}{c1}Water{f0}{c0} detected in {f1}tank 2{f0}. {i1} The delivery pauses until "
                            u"the sensor reads dry again.");

    // Translucent band and lines across the lower part.
    auto* band = place<Views::Rectangle>(root, "Band", {0, 372, 800, 430});
    // Here alpha is the last byte, 0x40 or about a quarter, whereas the bitmap pixels above carry
    // it in the top byte.
    band->OnSetColor(XColor::Rgba(0xFFFFFF40));
    auto* centred = place<Views::Text>(root, "Centred", {0, 372, 800, 430});
    centred->OnSetFont(&r.Title);
    centred->OnSetColor(XColor::Rgb(0xFFFF00));
    centred->OnSetString(u"1234.5 L");
    // A line is defined by its two end points, so it is placed with empty bounds.
    auto* diagonal = place<Views::Line>(root, "Diagonal", {});
    diagonal->OnSetPoint1({570, 360});
    diagonal->OnSetPoint2({790, 250});
    diagonal->OnSetWidth(3);
    diagonal->OnSetColor(XColor::Rgb(0x43A8FF));
    auto* underline = place<Views::Line>(root, "Underline", {});
    underline->OnSetPoint1({15, 474});
    underline->OnSetPoint2({65, 474});
    underline->OnSetWidth(5);
    underline->OnSetColor(XColor::Rgb(0xFFFF00));
    auto* key = place<Views::Text>(root, "F1Caption", {0, 440, 160, 470});
    key->OnSetFont(&r.Small);
    key->OnSetColor(XColor::Rgb(0xF2F2F2));
    key->OnSetString(u"Home");

    // The QR code of the last ticket.
    auto* qr = place<Views::Image>(root, "QrCode", {570, 60, 790, 245});
    qr->OnSetBitmap(makeQr());

    // A modal dialog on top of it all.
    XPtr<DemoDialog> dialog = EwNewObject<DemoDialog>();
    dialog->SetName("Dialog");
    root.Add(dialog.get());
    // The dialog joins the root before it goes on the modal stack. From here on it is the root's
    // focus, and nothing in the scene ends the modal state.
    root.BeginModal(dialog.get());
}

}  // namespace Demo
