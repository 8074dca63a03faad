// The Qt host under the offscreen platform: presenting surfaces, forwarding input, the
// native scroll bar and menu, and crisp pixels at a device pixel ratio of 2 (the test program
// runs a second time with QT_SCALE_FACTOR=2).
#include <gtest/gtest.h>

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/controls/Controls.h"
#include "platform/hosts/qt/QtHost.h"

namespace kvb {
namespace {

// main sets this to the host, which lives for the whole run. Tests use it for the device pixel
// ratio and for screenshots.
TQtHost* gQt = nullptr;

// A 12 × 8 control with a fixed picture and a log of the mouse calls it receives, for checking
// pixels and input as they arrive through Qt.
class TBoxes : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> log;

protected:
    // The picture is a white background, a red 2 × 1 block at (1,1) and a blue line along y = 5.
    // The line covers x 0 to 9 because the LineTo end point is not drawn, as the pixel test
    // expects.
    void Paint() override {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(Rect(1, 1, 3, 2));
        Canvas()->Pen()->SetColor(clBlue);
        Canvas()->MoveTo(0, 5);
        Canvas()->LineTo(10, 5);
    }
    void MouseDown(TMouseButton b, TShiftState s, Integer x, Integer y) override {
        // Each entry holds the button number, the raw bits of the shift state and the client
        // coordinates, so a single string compare checks all of them.
        log.push_back("down " + std::to_string(b) + " " + std::to_string(s.Bits()) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton b, TShiftState s, Integer x, Integer y) override {
        log.push_back("up " + std::to_string(b) + " " + std::to_string(s.Bits()) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void DblClick() override { log.push_back("dblclick"); }
    void MouseEnter() override { log.push_back("enter"); }
    void MouseLeave() override { log.push_back("leave"); }
};

class QtHostTest : public ::testing::Test {
protected:
    // Builds a 120 × 80 form and shows it. On it are the box control at (10,10), a scroll bar at
    // position 5 in 0 … 10 that records the position at each OnChange, and a File menu with one
    // Exit item.
    void SetUp() override {
        Application()->Initialize();
        form = new TForm(Application());
        form->SetBounds(0, 0, 120, 80);
        form->SetCaption("Qt host test");
        boxes = new TBoxes(form);
        boxes->SetParent(form);
        boxes->SetBounds(10, 10, 12, 8);
        bar = new TScrollBar(form);
        bar->SetParent(form);
        bar->SetBounds(0, 50, 120, 17);
        bar->SetParams(5, 0, 10);
        bar->SetOnChange([this](TObject*) { changes.push_back(bar->Position()); });
        menu = new TMainMenu(form);
        auto* file = new TMenuItem(form);
        file->SetCaption("&File");
        exitItem = new TMenuItem(form);
        exitItem->SetCaption("E&xit");
        menu->Items()->Add(file);
        file->Add(exitItem);
        form->SetMenu(menu);
        form->Show();
        // Lets Qt handle the events queued by showing the form before the tests look for its
        // widgets.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void TearDown() override { delete form; }

    // Finds the box control's native widget by its 12 × 8 size among the visible widgets that have
    // a parent. Returns null when none matches.
    QWidget* SurfaceWidget() const {
        QWidget* window = QApplication::topLevelWidgets().isEmpty() ? nullptr : nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isVisible() && w->width() == 12 && w->height() == 8 && w->parentWidget() != nullptr) return w;
        return window;
    }
    // Finds the form's top-level window by the caption set in SetUp.
    QWidget* Window() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Qt host test") return w;
        return nullptr;
    }

    TForm* form = nullptr;
    TBoxes* boxes = nullptr;
    TScrollBar* bar = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* exitItem = nullptr;
    std::vector<Integer> changes;
};

TEST_F(QtHostTest, SurfaceIsPresentedPixelForPixel) {
    QWidget* w = SurfaceWidget();
    ASSERT_NE(w, nullptr);
    // grab renders at the device pixel ratio, so the image is r times the logical size.
    const QImage shot = w->grab().toImage();
    const double ratio = gQt->DevicePixelRatio();
    // The ratio this run was started for (ctest runs the test at 1 and at 2).
    const char* want = std::getenv("KVB_EXPECT_PIXEL_RATIO");
    // The environment variable carries the ratio this run expects; without it the ratio must be 1.
    ASSERT_EQ(ratio, want != nullptr ? std::atof(want) : 1.0) << "KVB_EXPECT_PIXEL_RATIO=" << (want ? want : "");
    const int r = static_cast<int>(ratio);
    // The block checks below need a whole ratio such as 1 or 2.
    ASSERT_EQ(ratio, r) << "the test expects a whole device pixel ratio";
    ASSERT_EQ(shot.width(), 12 * r);
    ASSERT_EQ(shot.height(), 8 * r);
    // Every surface pixel is an r x r block of exactly its colour: no smoothing at any ratio.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            // Expected colour of logical pixel (x, y), taken from TBoxes::Paint. The alpha byte is
            // masked off in the compare.
            QRgb expected = qRgb(255, 255, 255);
            if (x >= 1 && x < 3 && y == 1) expected = qRgb(255, 0, 0);
            if (x < 10 && y == 5) expected = qRgb(0, 0, 255);
            for (int dy = 0; dy < r; ++dy)
                for (int dx = 0; dx < r; ++dx)
                    ASSERT_EQ(shot.pixel(x * r + dx, y * r + dy) & 0xFFFFFF, expected & 0xFFFFFF)
                        << x << "," << y << " block " << dx << "," << dy;
        }
}

TEST_F(QtHostTest, MouseInputArrivesWithButtonsAndKeys) {
    QWidget* w = SurfaceWidget();
    ASSERT_NE(w, nullptr);
    // Client point (4,3) of the surface. The global point is derived from it, so the two agree.
    const QPointF p(4, 3);
    const QPointF g = w->mapToGlobal(p);
    // Press and release with Shift held. During the press the left button is down, so its state
    // adds ssLeft. At the release no button is down, so it carries only ssShift.
    QMouseEvent down(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // A double click logs DblClick and then a second down with ssLeft and ssDouble, followed by a
    // release with Control held.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up2(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QEnterEvent enter(p, p, g);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &enter);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &up2);
    QApplication::sendEvent(w, &leave);
    const auto shift = TShiftState{ssShift};
    const auto shiftLeft = TShiftState{ssShift, ssLeft};
    const auto dblLeft = TShiftState{ssLeft, ssDouble};
    const auto ctrl = TShiftState{ssCtrl};
    EXPECT_EQ(boxes->log, (std::vector<std::string>{
                              "enter",
                              "down 0 " + std::to_string(shiftLeft.Bits()) + " 4,3",
                              "up 0 " + std::to_string(shift.Bits()) + " 4,3",
                              "dblclick",
                              "down 0 " + std::to_string(dblLeft.Bits()) + " 4,3",
                              "up 0 " + std::to_string(ctrl.Bits()) + " 4,3",
                              "leave",
                          }));

    // The wheel reaches the wheel events with the keys held and its delta.
    std::vector<std::string> wheel;
    // The handler records the delta and the keys, and marks the turn handled.
    boxes->SetOnMouseWheel([&](TObject*, TShiftState s, Integer d, TPoint, bool& handled) {
        wheel.push_back(std::to_string(d) + " " + std::to_string(s.Bits()));
        handled = true;
    });
    // A vertical turn of -120 with Alt held. The pixel delta is empty, so the angle delta supplies
    // the value.
    QWheelEvent turn(p, g, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &turn);
    EXPECT_EQ(wheel, (std::vector<std::string>{"-120 " + std::to_string(TShiftState{ssAlt}.Bits())}));
}

TEST_F(QtHostTest, ExceptionInAHandlerStaysInTheFramework) {
    std::vector<std::string> seen;
    // OnException receives exceptions thrown by handlers that Qt events call.
    Application()->SetOnException([&](TObject*, const std::exception& e) { seen.push_back(e.what()); });
    // A press and a release at the same point make a click, and this click handler throws.
    boxes->SetOnClick([](TObject*) { throw EConvertError("broken handler"); });
    QWidget* w = SurfaceWidget();
    const QPointF p(2, 2);
    QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
    // The exception reached OnException exactly once instead of escaping Qt's event dispatch.
    EXPECT_EQ(seen, (std::vector<std::string>{"broken handler"}));
    // Cleared again because the lambda captures seen, a local of this test.
    Application()->SetOnException(nullptr);
}

TEST_F(QtHostTest, NativeScrollBarFiresOncePerPositionChange) {
    QScrollBar* sb = nullptr;
    // Takes the last visible QScrollBar found, the native side of bar.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = qobject_cast<QScrollBar*>(w); s != nullptr && s->isVisible()) sb = s;
    ASSERT_NE(sb, nullptr);
    // SetParams(5, 0, 10) reached the native bar as value 5 and maximum 10.
    EXPECT_EQ(sb->value(), 5);
    EXPECT_EQ(sb->maximum(), 10);
    // Starting from 5: a single step up gives 6, a page step down gives 5, then the maximum gives
    // 10.
    sb->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    sb->triggerAction(QAbstractSlider::SliderPageStepSub);
    sb->triggerAction(QAbstractSlider::SliderToMaximum);
    sb->triggerAction(QAbstractSlider::SliderToMaximum);  // no change, no event
    sb->setSliderDown(true);
    // A drag through 9, 9, 8, 6, 6, 3. Repeated positions are dropped, leaving 9, 8, 6 and 3.
    for (int v : {9, 9, 8, 6, 6, 3}) sb->setSliderPosition(v);
    sb->setSliderDown(false);
    // Seven changes in all: 6, 5 and 10 from the actions, then 9, 8, 6 and 3 from the drag.
    EXPECT_EQ(changes, (std::vector<Integer>{6, 5, 10, 9, 8, 6, 3}));
    EXPECT_EQ(bar->Position(), 3);
    // A programmatic change reaches Qt without being counted twice.
    bar->SetPosition(7);
    EXPECT_EQ(sb->value(), 7);
    // One more entry, from the OnChange of SetPosition, and none when Qt reports the new value
    // back.
    EXPECT_EQ(changes.size(), 8u);
}

TEST_F(QtHostTest, MenuEntryRunsItsHandler) {
    int clicks = 0;
    exitItem->SetOnClick([&](TObject*) { ++clicks; });
    QWidget* window = Window();
    ASSERT_NE(window, nullptr);
    auto* mb = window->findChild<QMenuBar*>();
    ASSERT_NE(mb, nullptr);
    // The menu bar holds the single File entry, with its caption as set, ampersand included.
    ASSERT_EQ(mb->actions().size(), 1);
    EXPECT_EQ(mb->actions()[0]->text(), "&File");
    QMenu* fileMenu = mb->actions()[0]->menu();
    ASSERT_NE(fileMenu, nullptr);
    ASSERT_EQ(fileMenu->actions().size(), 1);
    // Triggering the native action runs the Exit item's OnClick.
    fileMenu->actions()[0]->trigger();
    EXPECT_EQ(clicks, 1);
    // The window keeps the client size; the menu bar sits above it.
    EXPECT_EQ(window->width(), 120);
    // Width is the client width of 120, while the height includes the menu bar above the 80-pixel
    // client.
    EXPECT_GT(window->height(), 80);
}

TEST_F(QtHostTest, CustomCursorKeepsItsPixelsAndHotSpot) {
    // Black diagonal, a white pixel below its start, the rest transparent.
    std::vector<std::string> rows(32, std::string(32, '.'));
    // In the row text, '#' is black, 'o' is white and '.' is transparent. The diagonal runs from
    // (0,0) to (31,31).
    for (int i = 0; i < 32; ++i) rows[i][i] = '#';
    rows[1][0] = 'o';
    // Registers the image as cursor number 7 with hot spot (5, 6), then gives that cursor to the
    // box control.
    Screen()->SetCursors(7, TCursorImage::FromText(rows, 5, 6));
    boxes->SetCursor(7);
    QWidget* w = SurfaceWidget();
    ASSERT_NE(w, nullptr);
    const QCursor cursor = w->cursor();
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 6));
    const QImage bits = cursor.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bits.size(), QSize(32, 32));
    // Qt's convention: black is set in both bitmaps, white only in the mask.
    const QRgb set = QColor(Qt::color1).rgb(), clear = QColor(Qt::color0).rgb();
    // (3,3) lies on the diagonal, so it is black. (0,1) is the white 'o'. (20,3) is transparent,
    // so it is clear in both bitmaps.
    EXPECT_EQ(bits.pixel(3, 3), set);
    EXPECT_EQ(mask.pixel(3, 3), set);
    EXPECT_EQ(bits.pixel(0, 1), clear);
    EXPECT_EQ(mask.pixel(0, 1), set);
    EXPECT_EQ(bits.pixel(20, 3), clear);
    EXPECT_EQ(mask.pixel(20, 3), clear);
    // Restores the default cursor so that later tests start without the custom one.
    boxes->SetCursor(crDefault);
}

TEST_F(QtHostTest, ScreenshotIsWritten) {
    const std::string file = std::string(KVB_BINARY_DIR) + "/qt_host_test.png";
    // SaveScreenshot writes the form as a PNG into the build directory.
    ASSERT_TRUE(gQt->SaveScreenshot(form, file));
    QImage img(QString::fromStdString(file));
    // The saved image is at device resolution: 120 logical pixels times the ratio.
    EXPECT_EQ(img.width(), static_cast<int>(120 * gQt->DevicePixelRatio()));
}

TEST(QtHostArgs, ScreenshotArgumentIsTakenOut) {
    char a0[] = "prog", a1[] = "--cutoff", a2[] = "3", a3[] = "--screenshot", a4[] = "out.png";
    // The option pair sits between --cutoff and its value. Taking the pair out must close the gap
    // and keep the remaining arguments in order.
    char* argv[] = {a0, a1, a3, a4, a2, nullptr};
    int argc = 5;
    EXPECT_EQ(TakeScreenshotArgument(argc, argv), "out.png");
    // 5 arguments minus the pair leaves 3: prog, --cutoff and 3.
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "--cutoff");
    EXPECT_STREQ(argv[2], "3");
    char* lone[] = {a0, a3, nullptr};
    int lonec = 2;
    // With no value after --screenshot, the result is "-".
    EXPECT_EQ(TakeScreenshotArgument(lonec, lone), "-");
}

}  // namespace
}  // namespace kvb

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // With the overwrite flag 0, a platform already set in the environment is kept. Otherwise the
    // tests run offscreen, with no display needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The host must exist before any test creates a form, and it stays alive until every test has
    // run.
    kvb::TQtHost host(argc, argv);
    kvb::gQt = &host;
    const int result = RUN_ALL_TESTS();
    // A filter that selects nothing would otherwise pass with nothing checked.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "test_host_qt: the filter selects no test\n");
        return 1;
    }
    return result;
}
