// Data sharing between charts: the UseDataOf link, which a stored layout resolves, kept safe
// against the other chart's destruction, and the repaint of the charts that share the items.
#include "chart/KVB_plotix.h"

namespace kvb {

void TCustomPlotix::SetUseDataOf(TCustomPlotix* value) {
    // A chart never shows its own data through the link.
    if (value == this || value == sharing_.UseDataOf) return;
    if (sharing_.UseDataOf != nullptr) sharing_.UseDataOf->RemoveFreeNotification(this);
    sharing_.UseDataOf = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TCustomPlotix::NotifyDataGroup() {
    const TSharingGroup& own = sharing_;
    if (TCustomPlotix* source = own.UseDataOf) {
        source->RequestRepaint(this);
        for (Integer i = 0; i < source->sharing_.SharerCount; ++i) {
            TCustomPlotix* other = source->sharing_.Sharers[static_cast<std::size_t>(i)];
            if (other != nullptr && other != this) other->RequestRepaint(this);
        }
    }
    for (Integer i = 0; i < own.SharerCount; ++i)
        if (TCustomPlotix* other = own.Sharers[static_cast<std::size_t>(i)]) other->RequestRepaint(this);
}

void TCustomPlotix::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == sharing_.UseDataOf)
        sharing_.UseDataOf = nullptr;
}

}  // namespace kvb
