// Comparing charts and settings objects by their published properties.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Layout.h"

namespace kvb::test {

// Every published property of two objects reads the same, sub-objects included; events and
// what a layout does not store are left aside, references compare by name.
inline void ExpectSameSettings(const TPersistent* a, const TPersistent* b, const std::string& prefix = "") {
    for (const TPropInfo* p : a->ClassInfo().AllProps()) {
        const std::string path = prefix + p->Name;
        switch (p->Kind) {
        case TPropKind::Event: break;
        case TPropKind::Object:
            ExpectSameSettings(p->GetObj(a), p->GetObj(b), path + ".");
            break;
        case TPropKind::Component: {
            const auto* ra = dynamic_cast<const TComponent*>(p->GetObj(a));
            const auto* rb = dynamic_cast<const TComponent*>(p->GetObj(b));
            EXPECT_EQ(ra == nullptr ? "" : ra->Name(), rb == nullptr ? "" : rb->Name()) << path;
            break;
        }
        default:
            if (p->Stored) {
                EXPECT_EQ(GetPropText(a, p->Name), GetPropText(b, p->Name)) << path;
            }
        }
    }
}

}  // namespace kvb::test
