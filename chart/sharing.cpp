// Charts that share their data items: the group of an owner and its users, the publication of
// the common container, the group's repaint requests, and leaving a group (on request, on reset
// and on destruction) so that no chart ever names one that is gone.
//
// Every chart of a group holds the same container object, so publishing is a reference per
// chart and a container that grows does so for all of them at once. Links are kept on both
// sides (the user's UseDataOf, the owner's sharer list) and guarded by free notification.
#include <algorithm>
#include <array>
#include <cstddef>

#include "chart/KVB_plotix.h"

namespace kvb {

namespace {

constexpr const char* kShareWithMyself = "Plotix: Cannot share data with myself";
constexpr const char* kForeignData = "Plotix: Cannot use foreign data. Other Plotixs are using my own data.";
constexpr const char* kTooManyShares = "Plotix: Max. number of data shares exceeded";

bool IsDestroying(const TComponent* c) noexcept { return c->ComponentState().Contains(csDestroying); }

}  // namespace

void TCustomPlotix::ShowSharingMessage(const char* text) { MessageDlg(text, mtInformation, {mbOK}, 0); }

TCustomPlotix* TCustomPlotix::Sharer(Integer slot) const noexcept {
    return slot >= 1 && slot <= sharing_.SharerCount ? sharing_.Sharers[static_cast<std::size_t>(slot - 1)] : nullptr;
}

bool TCustomPlotix::HasSharer(const TCustomPlotix* chart) const noexcept {
    const auto first = sharing_.Sharers.begin();
    return chart != nullptr && std::find(first, first + sharing_.SharerCount, chart) != first + sharing_.SharerCount;
}

// =======================================================================================
// [SECTION] Joining and leaving

void TCustomPlotix::SetUseDataOf(TCustomPlotix* value) {
    // A chart on its way out joins nothing and is joined by nothing: a link made now would
    // outlive it.
    if (value != nullptr && (IsDestroying(this) || IsDestroying(value))) return;
    if (value == this) {
        ShowSharingMessage(kShareWithMyself);
        return;
    }
    // Only a request to use another chart's data is refused: an owner told to use none already
    // is what it is asked to be (a reset of an owner says exactly that).
    if (value != nullptr && sharing_.SharerCount > 0) {
        ShowSharingMessage(kForeignData);
        return;
    }
    if (value == sharing_.UseDataOf) return;
    if (value == nullptr) {
        LeaveOwner(true);
        RequestRepaint(this);
        return;
    }
    // Groups are one level deep: a user of a user uses that chart's owner.
    TCustomPlotix* owner = value->sharing_.UseDataOf != nullptr ? value->sharing_.UseDataOf : value;
    // Already a user of that owner (named through another of its users): nothing to change.
    if (owner == sharing_.UseDataOf || owner == this || IsDestroying(owner)) return;
    TSharingGroup& group = owner->sharing_;
    if (group.SharerCount >= TSharingGroup::MaxSharers) {
        ShowSharingMessage(kTooManyShares);
        return;
    }
    // The items this chart showed so far are replaced at once: no need to keep them.
    LeaveOwner(false);
    owner->FreeNotification(this);
    sharing_.UseDataOf = owner;
    data_ = owner->data_;
    group.Sharers[static_cast<std::size_t>(group.SharerCount++)] = this;
    RequestRepaint(this);
}

void TCustomPlotix::LeaveOwner(bool keepItems) {
    TCustomPlotix* owner = sharing_.UseDataOf;
    if (owner == nullptr) return;
    // Taken first: when even this fails for lack of memory, nothing has changed.
    std::shared_ptr<TQxItemContainer> own = keepItems ? data_->Snapshot() : nullptr;
    TSharingGroup& group = owner->sharing_;
    const auto first = group.Sharers.begin(), last = first + group.SharerCount;
    const auto at = std::find(first, last, this);
    if (at != last) {
        std::copy(at + 1, last, at);
        group.Sharers[static_cast<std::size_t>(--group.SharerCount)] = nullptr;
    }
    sharing_.UseDataOf = nullptr;
    owner->RemoveFreeNotification(this);
    if (own) data_ = std::move(own);
}

void TCustomPlotix::ReleaseSharers() noexcept {
    while (sharing_.SharerCount > 0) {
        const auto slot = static_cast<std::size_t>(--sharing_.SharerCount);
        TCustomPlotix* user = sharing_.Sharers[slot];
        sharing_.Sharers[slot] = nullptr;
        user->sharing_.UseDataOf = nullptr;
        // Each user keeps what it showed as items of its own. Should even a container record be
        // out of reach, it keeps holding this one's container, which outlives this chart.
        try {
            user->data_ = data_->Snapshot();
        } catch (...) {
        }
        RemoveFreeNotification(user);
    }
}

void TCustomPlotix::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == nullptr) return;
    // A chart of the group leaves it in its own destructor, before anybody hears of its end, so
    // this finds nothing to do; it is the guarantee that no link survives a partner whatever the
    // order of destruction. Only pointers are compared: the partner is half gone.
    if (AComponent == sharing_.UseDataOf) {
        sharing_.UseDataOf = nullptr;
        try {
            data_ = data_->Snapshot();
        } catch (...) {
        }
    }
    const auto first = sharing_.Sharers.begin(), last = first + sharing_.SharerCount;
    const auto at = std::find(first, last, AComponent);
    if (at != last) {
        std::copy(at + 1, last, at);
        sharing_.Sharers[static_cast<std::size_t>(--sharing_.SharerCount)] = nullptr;
    }
}

// =======================================================================================
// [SECTION] Publication and repaint requests

void TCustomPlotix::PublishItems() noexcept {
    const auto hand = [this](TCustomPlotix* chart) {
        if (chart->data_ != data_) chart->data_ = data_;
    };
    if (TCustomPlotix* owner = sharing_.UseDataOf) {
        hand(owner);
        for (Integer i = 0; i < owner->sharing_.SharerCount; ++i) hand(owner->sharing_.Sharers[static_cast<std::size_t>(i)]);
    }
    for (Integer i = 0; i < sharing_.SharerCount; ++i) hand(sharing_.Sharers[static_cast<std::size_t>(i)]);
}

void TCustomPlotix::RequestGroupRepaint() {
    // The charts to ask are taken first; a repaint runs handlers that may change the group, so
    // each is asked only while it still belongs to this chart's group. A chart that left it, or
    // was destroyed, in the meantime is no longer in any list and is not touched.
    std::array<TCustomPlotix*, TSharingGroup::MaxSharers + 1> targets{};
    std::size_t n = 0;
    const TCustomPlotix* owner = sharing_.UseDataOf != nullptr ? sharing_.UseDataOf : this;
    if (owner != this) targets[n++] = sharing_.UseDataOf;
    for (Integer i = 0; i < owner->sharing_.SharerCount; ++i)
        targets[n++] = owner->sharing_.Sharers[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < n; ++k) {
        TCustomPlotix* chart = targets[k];
        const bool inGroup = sharing_.UseDataOf != nullptr
                                 ? chart == sharing_.UseDataOf || sharing_.UseDataOf->HasSharer(chart)
                                 : HasSharer(chart);
        // A chart on its way out does not paint any more.
        if (inGroup && !IsDestroying(chart)) chart->RequestRepaint(this);
    }
}

}  // namespace kvb
