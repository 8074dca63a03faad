// TControl, TWinControl and TCustomControl: bounds, parents, fonts and colours, peers, and
// the delivery of host input to the handlers.
#include <algorithm>

#include "platform/controls/ControlsInternal.h"

namespace kvb {

namespace {
// Counts how many host-input dispatches are currently nested. TDispatchGuard raises the count on
// construction and lowers it on destruction.
int gDispatchDepth = 0;
}

TDispatchGuard::TDispatchGuard() noexcept { ++gDispatchDepth; }

TDispatchGuard::~TDispatchGuard() {
    // Only the outermost guard frees the components that Release queued, so the free happens after
    // every nested handler has returned.
    if (--gDispatchDepth == 0 && Application()->ReleasePending()) Application()->FreeReleased();
}

bool InOuterDispatch() noexcept { return gDispatchDepth > 0; }

// ---------------------------------------------------------------------------------------
// Controls that have a peer, so that a host going away can drop them all.

namespace {
// Holds every control that currently has a peer, in the order the peers were created. SetPeer and
// DestroyPeer keep it up to date.
std::vector<TControl*>& PeeredControls() {
    static std::vector<TControl*> list;
    return list;
}
}

// The loop ends because each DestroyPeer call removes its control from the list. A window's
// DestroyPeer also removes its children.
void DropAllPeers() {
    // Children first: a window's peer may own its children's native parts.
    while (!PeeredControls().empty()) PeeredControls().back()->DestroyPeer();
}

// ---------------------------------------------------------------------------------------

void TSizeConstraints::Assign(TPersistent* Source) {
    // Copies only the four limits from another TSizeConstraints. Any other source goes to the base
    // Assign.
    if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
        minWidth_ = s->minWidth_;
        minHeight_ = s->minHeight_;
        maxWidth_ = s->maxWidth_;
        maxHeight_ = s->maxHeight_;
        return;
    }
    TPersistent::Assign(Source);
}

// A maximum applies only when it is positive, so 0 means no limit. Minimums are applied last and
// win over a smaller maximum: with min 100 and max 50, a width of 80 becomes 50 and then 100.
void TSizeConstraints::Apply(Integer& width, Integer& height) const noexcept {
    if (maxWidth_ > 0 && width > maxWidth_) width = maxWidth_;
    if (maxHeight_ > 0 && height > maxHeight_) height = maxHeight_;
    if (width < minWidth_) width = minWidth_;
    if (height < minHeight_) height = minHeight_;
}

// ---------------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      font_(std::make_unique<TFont>()),
      constraints_(std::make_unique<TSizeConstraints>()),
      alive_(std::make_shared<bool>(true)) {
    // The font is scaled for the screen's pixels per inch. OnChange sends every font change to
    // FontChanged.
    font_->SetPixelsPerInch(ScreenPixelsPerInch());
    font_->SetOnChange([this](TObject*) { FontChanged(); });
}

TControl::~TControl() {
    // Clearing the shared flag lets HostDblClick and HostMouseUp see, through their own copy, that
    // a handler deleted this control.
    Destroying();
    *alive_ = false;
    DestroyPeer();
    // Detaching removes this control from the parent's list, so the parent holds no pointer to it.
    if (parent_ != nullptr) parent_->RemoveControl(this);
    // Clears the callback so the lambda that captures this cannot run after the control is gone.
    font_->SetOnChange(nullptr);
}

// Starts from this control itself and returns the nearest TForm up the parent chain, or null if
// there is none.
TForm* TControl::ParentForm() const noexcept {
    const TControl* c = this;
    while (c != nullptr) {
        if (auto* f = dynamic_cast<const TForm*>(c)) return const_cast<TForm*>(f);
        c = c->parent_;
    }
    return nullptr;
}

void TControl::SetParent(TWinControl* value) {
    if (value == parent_) return;
    // Walks the proposed parent's chain, and throws before anything changes if this control
    // appears in it, including when value is this control.
    for (TWinControl* p = value; p != nullptr; p = p->Parent())
        if (p == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_ != nullptr) parent_->RemoveControl(this);
    if (value != nullptr) value->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* parent) {
    if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// Adds the offsets of this control and of each ancestor up to, but not including, the first form.
// For example, (5,5) in a control at (10,20) inside a panel at (3,4) gives (18,29).
TPoint TControl::ClientToForm(TPoint p) const noexcept {
    const TControl* c = this;
    while (c != nullptr && dynamic_cast<const TForm*>(c) == nullptr) {
        p.X += c->left_;
        p.Y += c->top_;
        c = c->parent_;
    }
    return p;
}

// Negative sizes become 0. Constraints and CanResize are consulted only when the size changes. If
// CanResize refuses, the old size is kept, but the move still happens.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    AWidth = std::max<Integer>(AWidth, 0);
    AHeight = std::max<Integer>(AHeight, 0);
    if (AWidth != width_ || AHeight != height_) {
        constraints_->Apply(AWidth, AHeight);
        if ((AWidth != width_ || AHeight != height_) && !CanResize(AWidth, AHeight)) {
            AWidth = width_;
            AHeight = height_;
        }
    }
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    const bool resized = AWidth != width_ || AHeight != height_;
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (peer_) peer_->BoundsChanged();
    // The peer hears of every change, but Resize (OnResize) is held back while the component is
    // loading.
    if (resized && !ComponentState().Contains(csLoading)) Resize();
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
    bool resize = true;
    if (onCanResize_) {
        // The handler is called through a copy, so a handler that replaces or clears its own slot
        // does not change the callable while it runs. The event methods below follow the same
        // pattern.
        TCanResizeEvent h = onCanResize_;
        h(this, NewWidth, NewHeight, resize);
    }
    // The handler may change the proposed size, and any negative value it sets is clamped to 0.
    NewWidth = std::max<Integer>(NewWidth, 0);
    NewHeight = std::max<Integer>(NewHeight, 0);
    return resize;
}

void TControl::Resize() {
    if (onResize_) {
        TNotifyEvent h = onResize_;
        h(this);
    }
}

// Every control up to and including the first form must be visible, and that form must have a
// handle. A chain that reaches no form is not showing.
bool TControl::Showing() const noexcept {
    const TControl* c = this;
    while (c != nullptr) {
        if (!c->visible_) return false;
        if (auto* f = dynamic_cast<const TForm*>(c)) return f->HandleAllocated();
        c = c->parent_;
    }
    return false;
}

void TControl::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    PeerPropertiesChanged();
    if (parent_ != nullptr) parent_->Invalidate();
}

void TControl::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    PeerPropertiesChanged();
    Invalidate();
}

void TControl::SetParentFont(bool value) {
    if (value == parentFont_) return;
    parentFont_ = value;
    if (value && parent_ != nullptr) ParentFontChanged();
}

void TControl::FontChanged() {
    // A direct font change ends inheritance from the parent. Changes pushed from the parent set
    // updatingFont_, so parentFont_ stays true for them.
    if (!updatingFont_) parentFont_ = false;
    PeerPropertiesChanged();
    Invalidate();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || parent_ == nullptr) return;
    updatingFont_ = true;
    // If Assign throws, the catch clears the flag before rethrowing. Otherwise later direct font
    // changes would leave parentFont_ set.
    try {
        font_->Assign(parent_->Font());
        // Assign may or may not report the change; make sure the control hears of it.
        FontChanged();
    } catch (...) {
        updatingFont_ = false;
        throw;
    }
    updatingFont_ = false;
}

void TControl::SetColor(TColor value) {
    // Any explicit SetColor ends colour inheritance, even when the value is unchanged.
    parentColor_ = false;
    if (value == color_) return;
    color_ = value;
    PeerPropertiesChanged();
    Invalidate();
    // Children with ParentColor set pick up the new colour.
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->SetColorChildren();
}

void TControl::SetParentColor(bool value) {
    if (value == parentColor_) return;
    parentColor_ = value;
    if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || parent_ == nullptr) return;
    const TColor c = parent_->Color();
    if (c == color_) return;
    color_ = c;
    PeerPropertiesChanged();
    Invalidate();
    if (auto* w = dynamic_cast<TWinControl*>(this)) w->SetColorChildren();
}

void TControl::SetCursor(TCursor value) {
    if (value == cursor_) return;
    cursor_ = value;
    if (peer_) peer_->CursorChanged();
}

void TControl::SetAlign(TAlign value) { align_ = value; }

// Copies the limits into the control's own object. The current size is not re-checked until the
// next SetBounds.
void TControl::SetConstraints(TSizeConstraints* value) { constraints_->Assign(value); }

void TControl::SetPopupMenu(TPopupMenu* value) {
    if (value == popupMenu_) return;
    // Registering for free notification lets Notification clear popupMenu_ when the menu is
    // destroyed.
    if (popupMenu_ != nullptr) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = value;
    if (popupMenu_ != nullptr) popupMenu_->FreeNotification(this);
}

void TControl::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    TextChanged();
}

void TControl::TextChanged() {
    PeerPropertiesChanged();
    Invalidate();
}

void TControl::Invalidate() {
    if (peer_) peer_->Invalidate();
}

void TControl::Update() {
    if (peer_) peer_->Update();
}

// Calling Release again does nothing. Deletion is queued with Application and happens at once if
// no dispatch is running, otherwise when the outermost TDispatchGuard ends.
void TControl::Release() {
    if (released_) return;
    released_ = true;
    Application()->ReleaseLater(this);
    if (!InOuterDispatch()) Application()->FreeReleased();
}

void TControl::Loaded() { TComponent::Loaded(); }

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == popupMenu_) popupMenu_ = nullptr;
}

void TControl::PeerPropertiesChanged() {
    if (peer_) peer_->PropertiesChanged();
}

// Keeps PeeredControls in step, so a control is listed exactly while it holds a peer.
void TControl::SetPeer(std::unique_ptr<TControlPeer> peer) {
    auto& list = PeeredControls();
    if (peer_ && !peer) list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (!peer_ && peer) list.push_back(this);
    peer_ = std::move(peer);
}

void TControl::CreatePeer() {
    if (peer_) return;
    THost* host = Application()->Host();
    // Without a host no peer is made, and the control quietly stays without one.
    if (host == nullptr) return;
    SetPeer(host->CreatePeer(this));
}

void TControl::DestroyPeer() {
    if (!peer_) return;
    // The peer is moved out and unlisted before reset, so its destructor runs after the control no
    // longer holds or lists it.
    std::unique_ptr<TControlPeer> old = std::move(peer_);
    auto& list = PeeredControls();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    old.reset();
}

// ---- mouse ------------------------------------------------------------------------------

void TControl::Click() {
    if (onClick_) {
        TNotifyEvent h = onClick_;
        h(this);
    }
}

void TControl::DblClick() {
    if (onDblClick_) {
        TNotifyEvent h = onDblClick_;
        h(this);
    }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (onMouseDown_) {
        TMouseEvent h = onMouseDown_;
        h(this, Button, Shift, X, Y);
    }
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (onMouseMove_) {
        TMouseMoveEvent h = onMouseMove_;
        h(this, Shift, X, Y);
    }
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (onMouseUp_) {
        TMouseEvent h = onMouseUp_;
        h(this, Button, Shift, X, Y);
    }
}

void TControl::WMMouseMove(TShiftState Shift, Integer X, Integer Y) { MouseMove(Shift, X, Y); }

void TControl::MouseEnter() {
    if (onMouseEnter_) {
        TNotifyEvent h = onMouseEnter_;
        h(this);
    }
}

void TControl::MouseLeave() {
    if (onMouseLeave_) {
        TNotifyEvent h = onMouseLeave_;
        h(this);
    }
}

bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (onMouseWheel_) {
        TMouseWheelEvent h = onMouseWheel_;
        h(this, Shift, WheelDelta, MousePos, handled);
    }
    // OnMouseWheel gets the first chance. If it leaves handled false, a negative delta goes to
    // DoMouseWheelDown, and zero or positive goes to DoMouseWheelUp.
    if (!handled) handled = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (onMouseWheelDown_) {
        TMouseWheelUpDownEvent h = onMouseWheelDown_;
        h(this, Shift, MousePos, handled);
    }
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool handled = false;
    if (onMouseWheelUp_) {
        TMouseWheelUpDownEvent h = onMouseWheelUp_;
        h(this, Shift, MousePos, handled);
    }
    return handled;
}

void TControl::HostMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Dispatch([&] {
        // A left press arms the click. HostMouseUp raises Click only if the click is still armed.
        if (Button == mbLeft) clicked_ = true;
        MouseDown(Button, Shift, X, Y);
    });
}

void TControl::HostDblClick(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Dispatch([&] {
        // The button-down that completes a double click: no click follows its release.
        clicked_ = false;
        // The local copy of the flag outlives the control. If a handler deletes the control,
        // *alive reads false and members are not touched. released_ is read only after *alive is
        // confirmed.
        std::shared_ptr<bool> alive = alive_;
        if (Button == mbLeft) DblClick();
        // The extra MouseDown carries ssDouble in its shift state.
        if (*alive && !released_) MouseDown(Button, Shift + ssDouble, X, Y);
    });
}

void TControl::HostMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Dispatch([&] {
        // A click needs a left button that was armed by the press and a release inside the
        // control's own bounds. Right and bottom edges are exclusive, so X == width_ is outside.
        const bool click = Button == mbLeft && clicked_ && X >= 0 && Y >= 0 && X < width_ && Y < height_;
        if (Button == mbLeft) clicked_ = false;
        std::shared_ptr<bool> alive = alive_;
        if (click) Click();
        if (*alive && !released_) MouseUp(Button, Shift, X, Y);
    });
}

void TControl::HostMouseMove(TShiftState Shift, Integer X, Integer Y) {
    Dispatch([&] { WMMouseMove(Shift, X, Y); });
}

void TControl::HostMouseEnter() {
    Dispatch([&] { MouseEnter(); });
}

void TControl::HostMouseLeave() {
    Dispatch([&] { MouseLeave(); });
}

bool TControl::HostMouseWheel(TShiftState Shift, Integer WheelDelta, Integer X, Integer Y) {
    bool handled = false;
    // The result is captured by reference out of the dispatch lambda.
    Dispatch([&] { handled = DoMouseWheel(Shift, WheelDelta, Point(X, Y)); });
    return handled;
}

void TControl::HostPaint() {
    Dispatch([&] {
        // A TCustomControl first resynchronises its canvas surface and then paints. A form only
        // raises OnPaint. Any other control paints nothing here.
        if (auto* c = dynamic_cast<TCustomControl*>(this)) {
            c->SurfaceChanged();
            c->Paint();
        } else if (auto* f = dynamic_cast<TForm*>(this)) {
            if (f->OnPaint()) {
                TNotifyEvent h = f->OnPaint();
                h(f);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Peers are destroyed before any child object is deleted.
    Destroying();
    DestroyPeer();
    // Children go with their parent, the last one first.
    while (!controls_.empty()) {
        // Each child is unlinked before delete, last first, so its destructor finds no parent to
        // detach from.
        TControl* c = controls_.back();
        RemoveControl(c);
        delete c;
    }
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<std::size_t>(index)];
}

TControl* TWinControl::ControlAtPos(TPoint p) const noexcept {
    // Searches from the last inserted, topmost child, skipping hidden and disabled ones. p is in
    // this control's client coordinates, and the right and bottom edges are exclusive.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || !c->Enabled()) continue;
        if (p.X >= c->Left() && p.Y >= c->Top() && p.X < c->Left() + c->Width() && p.Y < c->Top() + c->Height())
            return c;
    }
    return nullptr;
}

void TWinControl::InsertControl(TControl* control) {
    // Inserting an existing child does nothing. A child of another parent is moved.
    if (control == nullptr || control->parent_ == this) return;
    if (control->parent_ != nullptr) control->parent_->RemoveControl(control);
    controls_.push_back(control);
    control->parent_ = this;
    // The new child takes its inherited font and colour before any peer is created.
    if (control->parentFont_) control->ParentFontChanged();
    if (control->parentColor_) control->ParentColorChanged();
    // A peer is made for the child only if this parent already has a handle.
    if (handleAllocated_) control->CreatePeer();
    Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
    if (control == nullptr || control->parent_ != this) return;
    control->DestroyPeer();
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->parent_ = nullptr;
    Invalidate();
}

void TWinControl::HandleNeeded() {
    if (handleAllocated_) return;
    // A form always tries to get a handle. Any other control gets one only when its parent already
    // has one.
    if (dynamic_cast<TForm*>(this) == nullptr && (Parent() == nullptr || !Parent()->HandleAllocated()))
        return;
    CreatePeer();
}

void TWinControl::CreatePeer() {
    if (handleAllocated_) return;
    CreateWnd();
    // Iterates over a copy, so changes to controls_ during a child's peer creation cannot break
    // the loop.
    for (TControl* c : std::vector<TControl*>(controls_)) c->CreatePeer();
}

void TWinControl::DestroyPeer() {
    if (!handleAllocated_ && !Peer()) return;
    // Children's peers are destroyed in reverse order before this control's own window.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) (*it)->DestroyPeer();
    DestroyWnd();
}

void TWinControl::CreateWnd() {
    if (handleAllocated_) return;
    TControl::CreatePeer();
    // The flag reflects whether the host actually made a peer, so it stays false when there is no
    // host.
    handleAllocated_ = Peer() != nullptr;
}

void TWinControl::DestroyWnd() {
    handleAllocated_ = false;
    TControl::DestroyPeer();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* c : controls_) c->ParentFontChanged();
}

void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::SetColorChildren() {
    for (TControl* c : controls_) c->ParentColorChanged();
}

// ---------------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TCanvas>()) {
    canvas_->SetPixelsPerInch(ScreenPixelsPerInch());
}

TCustomControl::~TCustomControl() {
    Destroying();
    DestroyPeer();
}

void TCustomControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // The clamped request is compared with the current size before the base call changes it, so
    // the surface is refreshed whenever a new size was asked for.
    const bool resized = std::max<Integer>(AWidth, 0) != Width() || std::max<Integer>(AHeight, 0) != Height();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (resized && Peer() != nullptr) {
        SurfaceChanged();
        Invalidate();
    }
}

void TCustomControl::SurfaceChanged() {
    // Uses an empty surface when there is no peer. The canvas is reset only when the bits, width,
    // height or stride differ.
    TSurface s = Peer() != nullptr ? Peer()->Surface() : TSurface{};
    const TSurface& now = canvas_->Surface();
    if (s.Bits != now.Bits || s.Width != now.Width || s.Height != now.Height || s.Stride != now.Stride)
        canvas_->SetSurface(s);
}

// Fills the client area with the control's colour, then restores the brush's colour and style for
// later drawing.
void TCustomControl::Paint() {
    TBrush* b = canvas_->Brush();
    const TColor oldColor = b->Color();
    const TBrushStyle oldStyle = b->Style();
    b->SetColor(Color());
    b->SetStyle(bsSolid);
    canvas_->FillRect(ClientRect());
    b->SetColor(oldColor);
    b->SetStyle(oldStyle);
}

void TCustomControl::CreateWnd() {
    TWinControl::CreateWnd();
    SurfaceChanged();
    Invalidate();
}

void TCustomControl::DestroyWnd() {
    TWinControl::DestroyWnd();
    // The canvas is given an empty surface, so it keeps nothing from the destroyed peer.
    canvas_->SetSurface(TSurface{});
}

}  // namespace kvb
