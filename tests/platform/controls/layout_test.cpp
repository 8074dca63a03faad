/*
 * Loads a stored form layout, a text of nested object ... end blocks, into a form class whose
 * event names bind to methods registered in its class info. The tests check the loaded properties
 * and components, the order of create, show and change events, and writing the layout back and
 * reading it into a plain TForm. They also check that scroll bar values are loaded in any order,
 * that Scaled forms grow by the screen's pixels per inch, and how auto-sized labels measure text.
 * A final test composes the stored form and compares it with a golden image.
 */
#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/classes/Layout.h"
#include "support/Golden.h"

namespace kvb::test {
namespace {

// Event lines such as OnCreate = FormCreate name methods that TFrmTest registers. Menu = MainMenu1
// refers to a component that appears later in the same text, and the test shows that this still
// resolves.
const char* const kLayout = R"(object FrmTest: TFrmTest
  Left = 367
  Top = 310
  BorderStyle = bsSingle
  Caption = 'Filtering by adjusting the Fourier coefficients'
  ClientHeight = 549
  ClientWidth = 443
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  Scaled = False
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 120
  TextHeight = 16
  object Label1: TLabel
    Left = 0
    Top = 186
    Width = 129
    Height = 16
    Alignment = taRightJustify
    AutoSize = False
    Caption = 'cut-off frequency'
  end
  object SBFreqLimit: TScrollBar
    Left = 136
    Top = 184
    Width = 289
    Height = 21
    Max = 256
    PageSize = 0
    Position = 256
    SmallChange = 1
    LargeChange = 1
    TabOrder = 0
    OnChange = SBFreqLimitChange
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Exit1: TMenuItem
        Caption = 'E&xit'
        OnClick = Exit1Click
      end
    end
  end
end
)";

class TFrmTest : public TForm {
    KVB_CLASS_INFO()
public:
    // The layout is loaded inside the constructor, so every component and property is in place
    // before FormCreate runs.
    explicit TFrmTest(TComponent* owner) : TForm(owner) { LoadLayout(kLayout); }
    void FormCreate(TObject*) { log.push_back("create"); }
    // Logs the position at show time, which shows that loading fired no change.
    void FormShow(TObject*) { log.push_back("show " + std::to_string(Bar()->Position())); }
    void SBFreqLimitChange(TObject*) { log.push_back("change " + std::to_string(Bar()->Position())); }
    void Exit1Click(TObject*) {
        log.push_back("exit");
        Close();
    }
    // The cast does not check the class, so these names must match the layout's object types.
    TScrollBar* Bar() const { return static_cast<TScrollBar*>(FindComponent("SBFreqLimit")); }
    TLabel* Label() const { return static_cast<TLabel*>(FindComponent("Label1")); }
    std::vector<std::string> log;
};

// The class info is built once, on the first call. It names TForm's class info as its parent and
// registers the four handlers under the exact names the layout's event lines use.
const TClassInfo& TFrmTest::StaticClassInfo() {
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TFrmTest>("TFrmTest", &TForm::StaticClassInfo())
            .Method("FormCreate", &TFrmTest::FormCreate)
            .Method("FormShow", &TFrmTest::FormShow)
            .Method("SBFreqLimitChange", &TFrmTest::SBFreqLimitChange)
            .Method("Exit1Click", &TFrmTest::Exit1Click)
            .Build());
    return info;
}

class LayoutFormTest : public ::testing::Test {
protected:
    THeadlessHost host;
};

TEST_F(LayoutFormTest, StoredFormLoadsItsControlsAndBindings) {
    // The first form created becomes the main form.
    TFrmTest* f = Application()->CreateForm<TFrmTest>();
    EXPECT_EQ(Application()->MainForm(), f);
    EXPECT_EQ(f->Caption(), "Filtering by adjusting the Fourier coefficients");
    EXPECT_EQ(f->BorderStyle(), bsSingle);
    EXPECT_EQ(f->Left(), 367);
    EXPECT_EQ(f->Top(), 310);
    EXPECT_EQ(f->ClientWidth(), 443);
    EXPECT_EQ(f->ClientHeight(), 549);
    EXPECT_EQ(f->Color(), clBtnFace);
    EXPECT_EQ(f->Font()->Height(), -13);
    // Not scaled: the stored 120 pixels per inch leave every size as stored.
    EXPECT_FALSE(f->Scaled());
    EXPECT_EQ(f->PixelsPerInch(), 120);

    TLabel* label = f->Label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), f);
    // BoundsRect is left, top, left + width, top + height: 0 + 129 = 129 and 186 + 16 = 202.
    EXPECT_EQ(label->BoundsRect(), Rect(0, 186, 129, 202));
    EXPECT_EQ(label->Alignment(), taRightJustify);
    EXPECT_FALSE(label->AutoSize());
    EXPECT_EQ(label->Caption(), "cut-off frequency");
    EXPECT_EQ(label->Font()->Height(), -13);

    TScrollBar* bar = f->Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), f);
    // Kind is not stored, so it keeps its horizontal default.
    EXPECT_EQ(bar->Kind(), sbHorizontal);
    // 136 + 289 = 425 and 184 + 21 = 205.
    EXPECT_EQ(bar->BoundsRect(), Rect(136, 184, 425, 205));
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 256);
    EXPECT_EQ(bar->Position(), 256);
    EXPECT_EQ(bar->TabOrder(), 0);

    ASSERT_NE(f->Menu(), nullptr);
    // The path matches the captions '&File' and 'E&xit' without their hotkey markers.
    TMenuItem* exitItem = f->Menu()->FindItemByPath("File|Exit");
    ASSERT_NE(exitItem, nullptr);
    EXPECT_EQ(exitItem->Name(), "Exit1");
    EXPECT_EQ(exitItem->Parent()->Name(), "File1");
    // An item's Parent and its parent component are both the enclosing item, and the top item's
    // parent component is the menu itself.
    EXPECT_EQ(exitItem->GetParentComponent()->Name(), "File1");
    EXPECT_EQ(exitItem->Parent()->GetParentComponent(), f->Menu());

    // No change fired while loading; OnCreate after the layout; OnShow once shown.
    EXPECT_EQ(f->log, (std::vector<std::string>{"create"}));
    // On the headless host Run shows the main form, firing OnShow, and then returns, so the test
    // can drive input afterwards.
    Application()->Run();
    bar->SetPosition(100);
    // Exit1Click closes the main form, which ends the application.
    EXPECT_TRUE(host.ChooseMenu(f, "File|Exit"));
    EXPECT_EQ(f->log, (std::vector<std::string>{"create", "show 256", "change 100", "exit"}));
    EXPECT_TRUE(Application()->Terminated());
}

TEST_F(LayoutFormTest, WrittenBackTheFormReadsTheSame) {
    TFrmTest* f = Application()->CreateForm<TFrmTest>();
    f->Bar()->SetPosition(17);
    // The written text carries the current position, 17, not the stored 256.
    const std::string text = WriteLayout(f);
    TForm copy(nullptr);
    // A plain form cannot bind the handlers; everything else must come back.
    TLayoutOptions options;
    std::string plain = text;
    // Each event line is matched with its exact indentation: two spaces at form level, four inside
    // the scroll bar, and eight for the menu item nested two levels down. A missing line stops the
    // test and prints the written text.
    for (const char* ev : {"  OnCreate = FormCreate\n", "  OnShow = FormShow\n",
                           "    OnChange = SBFreqLimitChange\n", "        OnClick = Exit1Click\n"}) {
        const auto at = plain.find(ev);
        ASSERT_NE(at, std::string::npos) << ev << "\n" << text;
        plain.erase(at, std::string(ev).size());
    }
    // Replaces the first "TFrmTest", 8 characters, so that the text names the plain class that
    // copy is.
    plain.replace(plain.find("TFrmTest"), 8, "TForm");
    ReadLayout(plain, &copy, options);
    auto* bar = static_cast<TScrollBar*>(copy.FindComponent("SBFreqLimit"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Position(), 17);
    EXPECT_EQ(bar->Max(), 256);
    EXPECT_EQ(copy.Menu()->FindItemByPath("File|Exit")->Name(), "Exit1");
    EXPECT_EQ(static_cast<TLabel*>(copy.FindComponent("Label1"))->Alignment(), taRightJustify);
    // Writing the copy must give exactly the edited text, so writing is repeatable for the same
    // state.
    EXPECT_EQ(WriteLayout(&copy), plain);
}

TEST_F(LayoutFormTest, ScrollBarValuesMayComeInAnyOrderWhileLoading) {
    TForm f(nullptr);
    // Taken in file order, Position -50 and Max -10 both lie below the default Min of 0; the
    // expected values show that the loader keeps them anyway once Min arrives.
    ReadLayout(R"(object F: TForm
  object B: TScrollBar
    Position = -50
    Max = -10
    Min = -100
  end
end
)", &f);
    auto* bar = static_cast<TScrollBar*>(f.FindComponent("B"));
    EXPECT_EQ(bar->Min(), -100);
    EXPECT_EQ(bar->Max(), -10);
    EXPECT_EQ(bar->Position(), -50);
}

TEST_F(LayoutFormTest, ScaledFormGrowsWithTheScreen) {
    TForm f(nullptr);
    // The layout is stored at 48 pixels per inch and the screen has twice that, so every size
    // doubles: 200 becomes 400, -12 becomes -24, and the label's 10, 5, 30, 7 becomes Rect(20, 10,
    // 80, 24).
    ReadLayout(R"(object F: TForm
  ClientHeight = 100
  ClientWidth = 200
  Font.Height = -12
  Scaled = True
  PixelsPerInch = 48
  object L: TLabel
    Left = 10
    Top = 5
    Width = 30
    Height = 7
    AutoSize = False
  end
end
)", &f);
    EXPECT_EQ(f.ClientWidth(), 400);
    EXPECT_EQ(f.ClientHeight(), 200);
    EXPECT_EQ(f.Font()->Height(), -24);
    // The null check avoids dereferencing a missing component.
    EXPECT_EQ(f.FindComponent("L") != nullptr ? static_cast<TLabel*>(f.FindComponent("L"))->BoundsRect() : TRect{},
              Rect(20, 10, 80, 24));
    EXPECT_EQ(static_cast<TLabel*>(f.FindComponent("L"))->Font()->Height(), -24);
}

TEST_F(LayoutFormTest, AutoSizedLabelFitsItsCaption) {
    TForm f(nullptr);
    auto* label = new TLabel(&f);
    label->SetParent(&f);
    label->Font()->SetHeight(-13);
    label->SetCaption("&Save");
    // The '&' hotkey marker is not part of the displayed text.
    EXPECT_EQ(label->DisplayText(), "Save");
    // DejaVu Sans at 13 pixels: "S" 1300, "a" 1255, "v" 1212, "e" 1260 units of 2048, each
    // 8 pixels rounded; the cell is ascent 12 (1901 units) and descent 3 (483 units).
    EXPECT_EQ(label->Width(), 32);
    EXPECT_EQ(label->Height(), 15);
    label->SetAlignment(taRightJustify);
    label->SetBounds(100, 0, label->Width(), label->Height());
    label->SetCaption("Save all");
    // Right-justified labels keep their right edge, 132; " all" adds 4 + 8 + 4 + 4 pixels
    // (space 651, "l" 569 units).
    EXPECT_EQ(label->Width(), 52);
    EXPECT_EQ(label->Left(), 80);
    // "&&" becomes a literal '&', while a single '&' is dropped.
    EXPECT_EQ(StripHotkey("Fish && &Chips"), "Fish & Chips");
}

TEST_F(LayoutFormTest, ComposedStoredForm) {
    TFrmTest* f = Application()->CreateForm<TFrmTest>();
    // The extra client height gives room for the probe, which sits below the stored scroll bar's
    // row.
    f->SetClientHeight(220);
    auto* probe = new TProbe(f);
    probe->SetParent(f);
    probe->SetBounds(16, 8, 417, 169);
    probe->Box = Rect(20, 20, 397, 149);
    probe->Fill = clNavy;
    f->Show();
    Application()->ProcessMessages();
    auto bmp = host.ComposeForm(f);
    // Compares the composed bitmap with the stored reference image of that name.
    EXPECT_GOLDEN(*bmp, "controls_stored_form");
}

}  // namespace
}  // namespace kvb::test
