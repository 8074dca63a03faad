// Data sharing between charts: the UseDataOf link, which a stored layout resolves, kept safe
// against the other chart's destruction.
#include "chart/KVB_plotix.h"

namespace kvb {

void TCustomPlotix::SetUseDataOf(TCustomPlotix* value) {
    // A chart never shows its own data through the link.
    if (value == this || value == sharing_.UseDataOf) return;
    if (sharing_.UseDataOf != nullptr) sharing_.UseDataOf->RemoveFreeNotification(this);
    sharing_.UseDataOf = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TCustomPlotix::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent != nullptr && AComponent == sharing_.UseDataOf)
        sharing_.UseDataOf = nullptr;
}

}  // namespace kvb
