// The headless host. Surfaces are plain pixel vectors; paints run when the application
// processes messages, as a window system delivers its paint messages after the input.
#include "platform/hosts/headless/Headless.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/controls/ControlsInternal.h"

namespace kvb {

// Each control gets one of these peers. It lists itself in the host's peers_ and, while a paint is
// owed, in the host's pending_, with pending_ kept in step with the host's list. Only custom
// controls own a pixel surface, which is kept at the control's size.
class THeadlessPeer : public TControlPeer {
public:
    // The peer registers before BoundsChanged runs. Because width_ and height_ start at -1, that
    // first call never matches the control's size, so a custom control gets its surface at once.
    THeadlessPeer(THeadlessHost* host, TControl* control) : host_(host), control_(control) {
        hasSurface_ = dynamic_cast<TCustomControl*>(control) != nullptr;
        host_->peers_.push_back(this);
        BoundsChanged();
    }
    // Unpending first means ProcessMessages, which checks the host's list before each paint, can
    // never reach a destroyed peer.
    ~THeadlessPeer() override {
        host_->Unpend(this);
        auto& p = host_->peers_;
        p.erase(std::remove(p.begin(), p.end(), this), p.end());
    }

    void BoundsChanged() override {
        if (!hasSurface_) return;
        const Integer w = control_->Width(), h = control_->Height();
        // An unchanged size keeps the pixels drawn so far. Any real resize starts over with an
        // all-white buffer.
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        // A window larger than any bitmap may be (a quarter of a billion pixels) gets no
        // surface, as a window system refuses one it cannot back: it shows nothing.
        const std::uint64_t count = std::uint64_t(std::max(w, 0)) * std::uint64_t(std::max(h, 0));
        // The old buffer is freed before the new one is allocated. A refused size therefore ends
        // with an empty surface rather than a stale one of the wrong size.
        pixels_.clear();
        pixels_.shrink_to_fit();
        // For example, 20000 × 20000 is 400,000,000 pixels, which is above 2^28 (268,435,456), so
        // the surface stays empty. Negative sizes count as 0 and also give an empty buffer.
        if (count > (std::uint64_t(1) << 28)) return;
        // If the allocation fails, the peer has no surface, just as with an oversized window, and
        // no exception leaves BoundsChanged.
        try {
            pixels_.assign(static_cast<std::size_t>(count), 0xFFFFFFFFu);
        } catch (const std::bad_alloc&) {
            pixels_.clear();
        }
    }
    // Repeated invalidations coalesce, so a peer appears in the host's pending list at most once.
    void Invalidate() override {
        if (pending_) return;
        pending_ = true;
        host_->pending_.push_back(this);
    }
    // Paints now only when a paint is owed. Otherwise it does nothing.
    void Update() override {
        if (pending_) Paint();
    }
    // The stride equals the width in pixels, because rows are packed without padding.
    TSurface Surface() override {
        if (!hasSurface_ || pixels_.empty()) return {};
        return TSurface{pixels_.data(), width_, height_, width_};
    }
    void Show() override { shown_ = true; }
    void Hide() override { shown_ = false; }

    // The peer is unpended before HostPaint runs. An Invalidate from inside the paint handler
    // therefore queues the peer again for a later round instead of being swallowed.
    void Paint() {
        host_->Unpend(this);
        ++paintCount_;
        control_->HostPaint();
    }

    THeadlessHost* host_;
    TControl* control_;
    bool hasSurface_ = false;
    bool pending_ = false;
    bool shown_ = false;
    int paintCount_ = 0;
    Integer width_ = -1, height_ = -1;
    std::vector<std::uint32_t> pixels_;
};

// ---------------------------------------------------------------------------------------

THeadlessHost::THeadlessHost() {
    // The host is installed before Initialize, so any peers created during initialization come
    // from this host.
    Application()->SetHost(this);
    Application()->Initialize();
}

// Teardown happens only if this host is still the application's host. A host that was replaced
// leaves the application alone.
THeadlessHost::~THeadlessHost() {
    if (Application()->Host() == this) {
        Application()->DestroyComponents();
        Application()->SetHost(nullptr);
    }
    // Peers of controls that outlive the host (owned elsewhere) were dropped by SetHost.
}

// Values of zero or below are ignored. The screen's resolution is changed only while this host is
// the active one; otherwise the value is just stored.
void THeadlessHost::SetPixelsPerInch(Integer value) noexcept {
    if (value <= 0) return;
    pixelsPerInch_ = value;
    if (Application()->Host() == this) SetScreenPixelsPerInch(value);
}

std::unique_ptr<TControlPeer> THeadlessHost::CreatePeer(TControl* control) {
    return std::make_unique<THeadlessPeer>(this, control);
}

// Clears the flag and removes every occurrence of the peer from the pending list.
void THeadlessHost::Unpend(THeadlessPeer* peer) noexcept {
    peer->pending_ = false;
    pending_.erase(std::remove(pending_.begin(), pending_.end(), peer), pending_.end());
}

// Returns as soon as nothing is pending. Otherwise it keeps processing until Quit sets quit_ or no
// paint remains.
void THeadlessHost::Run() {
    quit_ = false;
    while (!quit_ && !pending_.empty()) ProcessMessages();
}

// quitCount_ counts calls, so it can be read even after Run has reset quit_.
void THeadlessHost::Quit() {
    quit_ = true;
    ++quitCount_;
}

void THeadlessHost::ProcessMessages() {
    // A paint that keeps invalidating itself must not hang the loop.
    for (int round = 0; round < 16 && !pending_.empty(); ++round) {
        // The list is copied because each Paint edits pending_, through Unpend and through any
        // re-invalidation.
        std::vector<THeadlessPeer*> batch = pending_;
        for (THeadlessPeer* p : batch) {
            // An earlier paint may have destroyed this peer or painted it already.
            if (std::find(pending_.begin(), pending_.end(), p) == pending_.end()) continue;
            p->Paint();
        }
    }
}

// Every box is recorded. A preset answer_ wins over the default result for the given buttons.
Integer THeadlessHost::MessageBox(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    messages_.push_back(TMessageRecord{text, type, buttons});
    return answer_ != mrNone ? answer_ : DefaultMessageResult(buttons);
}

void THeadlessHost::ShowException(const std::string& text) {
    messages_.push_back(TMessageRecord{text, mtError, {mbOK}});
}

void THeadlessHost::ScreenCursorChanged(TCursor) {}

// True only for a form with a headless peer that has been shown and that is itself Visible.
bool THeadlessHost::IsShown(const TForm* form) const noexcept {
    auto* p = dynamic_cast<THeadlessPeer*>(form != nullptr ? form->Peer() : nullptr);
    return p != nullptr && p->shown_ && form->Visible();
}

int THeadlessHost::PaintCount(const TControl* control) const noexcept {
    auto* p = dynamic_cast<THeadlessPeer*>(control != nullptr ? control->Peer() : nullptr);
    return p != nullptr ? p->paintCount_ : 0;
}

bool THeadlessHost::PaintPending(const TControl* control) const noexcept {
    auto* p = dynamic_cast<THeadlessPeer*>(control != nullptr ? control->Peer() : nullptr);
    return p != nullptr && p->pending_;
}

// A non-default screen cursor overrides everything. Otherwise the first non-default cursor wins,
// walking from the hovered control up through its parents.
TCursor THeadlessHost::EffectiveCursor() const noexcept {
    if (Screen()->Cursor() != crDefault) return Screen()->Cursor();
    for (const TControl* c = hover_.Get(); c != nullptr; c = c->Parent())
        if (c->Cursor() != crDefault) return c->Cursor();
    return crDefault;
}

TControl* THeadlessHost::CaptureControl() const noexcept { return capture_.Get(); }
TControl* THeadlessHost::HoverControl() const noexcept { return hover_.Get(); }

// ---- routing ------------------------------------------------------------------------

TControl* THeadlessHost::Target(TForm* form, Integer x, Integer y) const noexcept {
    // Positions outside the form's client area, or on a form without a handle, hit nothing.
    if (form == nullptr || !form->HandleAllocated()) return nullptr;
    if (x < 0 || y < 0 || x >= form->ClientWidth() || y >= form->ClientHeight()) return nullptr;
    TControl* hit = form;
    TPoint p{x, y};
    // Descends while the hit is a windowed control, turning p into child-relative coordinates. For
    // example, (30, 40) over a child at Left 10, Top 20 becomes (20, 20).
    while (auto* w = dynamic_cast<TWinControl*>(hit)) {
        TControl* child = w->ControlAtPos(p);
        if (child == nullptr) break;
        p.X -= child->Left();
        p.Y -= child->Top();
        hit = child;
    }
    return hit;
}

TPoint THeadlessHost::ToClient(TForm*, TControl* c, Integer x, Integer y) const noexcept {
    // Tests inject positions up to the Integer extremes; the control gets them saturated, as a
    // window system never reports a position beyond its coordinate range.
    const TPoint origin = c->ClientToForm(Point(0, 0));
    // The difference is computed in 64 bits and then clamped. For example, x = INT32_MAX with
    // origin.X = -10 would overflow in 32 bits, and here it gives INT32_MAX.
    const auto sub = [](Integer a, Integer b) {
        return static_cast<Integer>(std::clamp<Int64>(Int64{a} - b, INT32_MIN, INT32_MAX));
    };
    return Point(sub(x, origin.X), sub(y, origin.Y));
}

TShiftState THeadlessHost::Held(TShiftState keys) const noexcept {
    // Whatever button and double-click flags the caller passes are replaced by the buttons the
    // host itself tracks as held.
    return (keys - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble}) + buttons_;
}

namespace {
TShiftStateItem ButtonState(TMouseButton b) {
    // Any button other than left or right counts as middle.
    return b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle;
}
}  // namespace

void THeadlessHost::UpdateHover(TForm* form, Integer x, Integer y) {
    // The old control gets its leave before the new one gets its enter. hover_ is updated first,
    // so handlers already see the new hover.
    TControl* now = Target(form, x, y);
    TControl* was = hover_.Get();
    if (now == was) return;
    hover_.Set(now);
    if (was != nullptr) was->HostMouseLeave();
    // The leave handler may have destroyed the new control.
    if (TControl* c = hover_.Get()) c->HostMouseEnter();
}

void THeadlessHost::MouseDown(TForm* form, TMouseButton button, Integer x, Integer y, TShiftState keys) {
    // While a control holds the capture, hover is frozen and the press goes to that control,
    // wherever it lands.
    if (!capture_.Get()) UpdateHover(form, x, y);
    TControl* target = capture_.Get();
    if (target == nullptr) target = Target(form, x, y);
    if (target == nullptr) return;
    buttons_.Include(ButtonState(button));
    capture_.Set(target);
    const TPoint p = ToClient(form, target, x, y);
    // Scroll bars are driven by the host itself. Only the left button acts on them, though any
    // button still takes the capture.
    if (auto* bar = dynamic_cast<TScrollBar*>(target)) {
        if (button == mbLeft) ScrollBarDown(bar, p);
        return;
    }
    target->HostMouseDown(button, Held(keys), p.X, p.Y);
}

// Routed exactly as MouseDown, except that non-scroll-bar targets get HostDblClick.
void THeadlessHost::DblClick(TForm* form, TMouseButton button, Integer x, Integer y, TShiftState keys) {
    if (!capture_.Get()) UpdateHover(form, x, y);
    TControl* target = capture_.Get();
    if (target == nullptr) target = Target(form, x, y);
    if (target == nullptr) return;
    buttons_.Include(ButtonState(button));
    capture_.Set(target);
    const TPoint p = ToClient(form, target, x, y);
    if (auto* bar = dynamic_cast<TScrollBar*>(target)) {
        // A native scroll bar takes the second press as one more press.
        if (button == mbLeft) ScrollBarDown(bar, p);
        return;
    }
    target->HostDblClick(button, Held(keys), p.X, p.Y);
}

void THeadlessHost::MouseUp(TForm* form, TMouseButton button, Integer x, Integer y, TShiftState keys) {
    TControl* target = capture_.Get();
    if (target == nullptr) target = Target(form, x, y);
    buttons_.Exclude(ButtonState(button));
    // The capture is released only when the last held button comes up.
    if (buttons_.Empty()) capture_.Set(nullptr);
    if (target != nullptr) {
        const TPoint p = ToClient(form, target, x, y);
        if (auto* bar = dynamic_cast<TScrollBar*>(target)) {
            if (button == mbLeft) ScrollBarUp(bar);
        } else {
            target->HostMouseUp(button, Held(keys), p.X, p.Y);
        }
    }
    // Hover is recomputed only after every button is up, so a control under the pointer gets its
    // enter after the release.
    if (buttons_.Empty()) UpdateHover(form, x, y);
}

void THeadlessHost::MouseMove(TForm* form, Integer x, Integer y, TShiftState keys) {
    // A captured control receives moves even when the pointer is outside it.
    TControl* target = capture_.Get();
    if (target == nullptr) {
        UpdateHover(form, x, y);
        target = hover_.Get();
    }
    if (target == nullptr) return;
    const TPoint p = ToClient(form, target, x, y);
    if (auto* bar = dynamic_cast<TScrollBar*>(target)) {
        // A scroll bar follows the pointer only while its thumb is being dragged.
        if (thumbDrag_) ScrollBarMove(bar, p);
        return;
    }
    target->HostMouseMove(Held(keys), p.X, p.Y);
}

void THeadlessHost::Click(TForm* form, TMouseButton button, Integer x, Integer y, TShiftState keys) {
    MouseDown(form, button, x, y, keys);
    MouseUp(form, button, x, y, keys);
}

void THeadlessHost::DoubleClick(TForm* form, TMouseButton button, Integer x, Integer y, TShiftState keys) {
    // This is the sequence a window system sends for a double click: down, up, double-click, up.
    MouseDown(form, button, x, y, keys);
    MouseUp(form, button, x, y, keys);
    DblClick(form, button, x, y, keys);
    MouseUp(form, button, x, y, keys);
}

bool THeadlessHost::Wheel(TForm* form, Integer delta, Integer x, Integer y, TShiftState keys) {
    TControl* target = capture_.Get();
    if (target == nullptr) target = Target(form, x, y);
    if (target == nullptr) return false;
    const TPoint p = ToClient(form, target, x, y);
    if (auto* bar = dynamic_cast<TScrollBar*>(target)) {
        // One line per notch, as native scroll bars do.
        const int notches = std::max(1, std::abs(delta) / WHEEL_DELTA);
        for (int i = 0; i < notches; ++i) bar->HostScroll(delta > 0 ? scLineUp : scLineDown);
        bar->HostScroll(scEndScroll);
        return true;
    }
    return target->HostMouseWheel(Held(keys), delta, p.X, p.Y);
}

void THeadlessHost::MouseExit(TForm*) {
    // While a control has the capture, it keeps its hover state even after the pointer leaves the
    // form.
    if (capture_.Get()) return;
    if (TControl* was = hover_.Get()) {
        hover_.Set(nullptr);
        was->HostMouseLeave();
    }
}

bool THeadlessHost::ChooseMenu(TForm* form, std::string_view path) {
    if (form == nullptr || form->Menu() == nullptr) return false;
    TMenuItem* item = form->Menu()->FindItemByPath(path);
    // Disabled or invisible items are not clicked, and the call reports false.
    if (item == nullptr || !item->Enabled() || !item->Visible()) return false;
    item->Click();
    return true;
}

void THeadlessHost::CloseWindow(TForm* form) {
    // Only asks the form to close, so the form's own close handling decides the outcome.
    if (form != nullptr) form->HostCloseRequest();
}

// ---- scroll bars --------------------------------------------------------------------

namespace {
bool Inside(const TRect& r, TPoint p) {
    // Half-open: the right and bottom edges lie outside.
    return p.X >= r.Left && p.Y >= r.Top && p.X < r.Right && p.Y < r.Bottom;
}
}  // namespace

// Hit-tests the parts in a fixed order: arrows, then thumb, then track. A press outside all of
// them leaves scrollActive_ false, so the matching ScrollBarUp does nothing.
bool THeadlessHost::ScrollBarDown(TScrollBar* bar, TPoint p) {
    const TScrollBar::TGeometry g = bar->Geometry();
    const bool horz = bar->Kind() == sbHorizontal;
    const Integer along = horz ? p.X : p.Y;
    scrollActive_ = true;
    thumbDrag_ = false;
    if (Inside(g.ArrowLow, p)) {
        bar->HostScroll(scLineUp);
    } else if (Inside(g.ArrowHigh, p)) {
        bar->HostScroll(scLineDown);
    } else if (Inside(g.Thumb, p)) {
        thumbDrag_ = true;
        // The grab offset inside the thumb keeps the thumb under the same point of the pointer
        // while it is dragged.
        thumbGrab_ = along - (horz ? g.Thumb.Left : g.Thumb.Top);
    } else if (Inside(g.Track, p)) {
        bar->HostScroll(along < (horz ? g.Thumb.Left : g.Thumb.Top) ? scPageUp : scPageDown);
    } else {
        scrollActive_ = false;
    }
    return scrollActive_;
}

void THeadlessHost::ScrollBarMove(TScrollBar* bar, TPoint p) {
    const TScrollBar::TGeometry g = bar->Geometry();
    const bool horz = bar->Kind() == sbHorizontal;
    const Integer trackStart = horz ? g.Track.Left : g.Track.Top;
    // room is how far the thumb can travel along the track.
    const Integer room = (horz ? g.Track.Width() - g.Thumb.Width() : g.Track.Height() - g.Thumb.Height());
    const Int64 range = Int64{bar->MaxPosition()} - bar->Min();
    if (room <= 0 || range <= 0) return;
    const Int64 offset = std::clamp<Int64>((horz ? p.X : p.Y) - thumbGrab_ - trackStart, 0, room);
    // The mapping is linear: offset 0 gives Min, and offset room gives MaxPosition. For example,
    // with room 100, Min 0, MaxPosition 50 and offset 30, pos is 15.
    const Integer pos = static_cast<Integer>(bar->Min() + Round(static_cast<Extended>(offset) * range / room));
    bar->HostScroll(scTrack, pos);
}

void THeadlessHost::ScrollBarUp(TScrollBar* bar) {
    if (!scrollActive_) return;
    // A drag ends by reporting the final position, then end-scroll. Presses on the arrows or the
    // track send only the end-scroll.
    if (thumbDrag_) bar->HostScroll(scPosition, bar->Position());
    bar->HostScroll(scEndScroll);
    thumbDrag_ = false;
    scrollActive_ = false;
}

// ---- pixels -------------------------------------------------------------------------

TSurface THeadlessHost::SurfaceOf(const TControl* control) const noexcept {
    // Empty for a null control, for a peer of another host, or for a peer without pixels.
    auto* p = dynamic_cast<THeadlessPeer*>(control != nullptr ? control->Peer() : nullptr);
    return p != nullptr ? p->Surface() : TSurface{};
}

namespace {

void BlitSurface(TBitmap& dest, const TSurface& s, Integer x, Integer y, const TRect& clip) {
    const Integer l = std::max(x, clip.Left), t = std::max(y, clip.Top);
    // The surface rectangle is intersected with the clip in 64 bits. For example, x = -5 with
    // clip.Left = 0 gives l = 0, and copying starts at surface column 5.
    const Integer r = std::min<Int64>(Int64{x} + s.Width, clip.Right), b = std::min<Int64>(Int64{y} + s.Height, clip.Bottom);
    if (l >= r || t >= b) return;
    for (Integer row = t; row < b; ++row)
        std::memcpy(dest.ScanLine(row) + l, s.Bits + std::size_t(row - y) * std::size_t(s.Stride) + (l - x),
                    std::size_t(r - l) * sizeof(std::uint32_t));
}

void DrawArrow(TCanvas* c, const TRect& r, bool horz, bool low) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(r);
    const Integer cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // The triangle's half-size is a quarter of the smaller side, but never below 2. For a 16 × 16
    // arrow that gives 4.
    const Integer s = std::max<Integer>(2, std::min(r.Width(), r.Height()) / 4);
    TPoint tri[3];
    if (horz) {
        const Integer d = low ? -1 : 1;
        tri[0] = Point(cx + d * s, cy);
        tri[1] = Point(cx - d * s, cy - s);
        tri[2] = Point(cx - d * s, cy + s);
    } else {
        const Integer d = low ? -1 : 1;
        tri[0] = Point(cx, cy + d * s);
        tri[1] = Point(cx - s, cy - d * s);
        tri[2] = Point(cx + s, cy - d * s);
    }
    c->Brush()->SetColor(clBtnText);
    c->Pen()->SetColor(clBtnText);
    c->Polygon(tri);
}

void DrawScrollBar(TCanvas* c, const TScrollBar* bar, Integer x, Integer y) {
    TScrollBar::TGeometry g = bar->Geometry();
    // Geometry is relative to the bar, so each rectangle is moved to the bar's place in the
    // bitmap.
    auto shift = [&](TRect r) { return Rect(r.Left + x, r.Top + y, r.Right + x, r.Bottom + y); };
    // Pen and brush are reset because earlier drawing on the shared canvas may have changed them.
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clScrollBar);
    c->FillRect(shift(Rect(0, 0, bar->Width(), bar->Height())));
    const bool horz = bar->Kind() == sbHorizontal;
    DrawArrow(c, shift(g.ArrowLow), horz, true);
    DrawArrow(c, shift(g.ArrowHigh), horz, false);
    // An empty thumb rectangle is not drawn.
    if (g.Thumb.Width() > 0 && g.Thumb.Height() > 0) {
        c->Brush()->SetColor(clBtnFace);
        c->Pen()->SetColor(clBtnShadow);
        c->Rectangle(shift(g.Thumb));
    }
}

// Draws visible children in index order, so later ones cover earlier ones. Each child is clipped
// to its own rectangle within the parent's clip, and the parent's clip is restored afterwards.
// Controls that are none of the handled kinds are skipped.
void ComposeChildren(TBitmap& bmp, const TWinControl* parent, Integer ox, Integer oy, const TRect& clip) {
    TCanvas* c = bmp.Canvas();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* ctl = parent->Controls(i);
        if (!ctl->Visible()) continue;
        const Integer x = ox + ctl->Left(), y = oy + ctl->Top();
        const TRect r = Rect(std::max(x, clip.Left), std::max(y, clip.Top),
                             std::min<Int64>(Int64{x} + ctl->Width(), clip.Right),
                             std::min<Int64>(Int64{y} + ctl->Height(), clip.Bottom));
        if (r.Left >= r.Right || r.Top >= r.Bottom) continue;
        c->SetClipRect(r);
        if (auto* bar = dynamic_cast<const TScrollBar*>(ctl)) {
            DrawScrollBar(c, bar, x, y);
        } else if (auto* label = dynamic_cast<const TLabel*>(ctl)) {
            label->DrawTo(c, x, y);
        } else if (auto* w = dynamic_cast<const TWinControl*>(ctl)) {
            // A windowed control without pixels is filled with its colour. Either way its own
            // children are composed next, clipped to r.
            TSurface s = ctl->Peer() != nullptr ? ctl->Peer()->Surface() : TSurface{};
            if (s.Bits != nullptr) {
                BlitSurface(bmp, s, x, y, r);
            } else {
                c->Brush()->SetStyle(bsSolid);
                c->Brush()->SetColor(ctl->Color());
                c->FillRect(r);
            }
            ComposeChildren(bmp, w, x, y, r);
        }
        c->SetClipRect(clip);
    }
}

}  // namespace

// For a null form, returns an empty bitmap. Otherwise it fills the client area with the form
// colour, composes the children over it, and resets the clip before handing the bitmap to the
// caller.
std::unique_ptr<TBitmap> THeadlessHost::ComposeForm(const TForm* form) const {
    auto bmp = std::make_unique<TBitmap>();
    if (form == nullptr) return bmp;
    bmp->SetSize(form->ClientWidth(), form->ClientHeight());
    TCanvas* c = bmp->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(form->Color());
    const TRect all = Rect(0, 0, bmp->Width(), bmp->Height());
    c->FillRect(all);
    c->SetClipRect(all);
    ComposeChildren(*bmp, form, 0, 0, all);
    c->ResetClipRect();
    return bmp;
}

}  // namespace kvb
