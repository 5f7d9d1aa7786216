// What the widgets' renderings read of other fields than the one they show:
// a field's option index, value text, list sizes and option texts, through
// the global object's field objects. Only the widgets' own .cpp files use it.
#pragma once

#include <cstdint>

#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/kit/kit.h"

namespace Widgets {

struct FieldLookup {
    Application::LRGlobal& g;

    // A field's option index, as unsigned so that one past every table is
    // simply large; past every table when it has no field object.
    uint32_t Index(int32_t n) const
    {
        const QVRFields::QVRField* f = g.GetQVRField(n);
        return f ? uint32_t(g.StringToInt32(f->FieldValue)) : UINT32_MAX;
    }
    // A field's value text; empty when it has no field object.
    XString Text(int32_t n) const
    {
        const QVRFields::QVRField* f = g.GetQVRField(n);
        return f ? f->FieldValue : XString();
    }
    // The size of a field's option list, or of its active options.
    int32_t Size(int32_t n, bool active) const
    {
        const QVRFields::QVRField* f = g.GetQVRField(n);
        return f ? (active ? f->ActiveListSize : f->ListSize) : 0;
    }
    // Option r of a field (below the option limit; within its list when
    // `listed`), or null.
    const XString* Option(int32_t n, uint32_t r, bool listed) const
    {
        const QVRFields::QVRField* f = g.GetQVRField(n);
        if (!f || r >= uint32_t(QVRFields::OptionTexts::Capacity) || (listed && r >= uint32_t(f->ListSize)))
            return nullptr;
        return &f->ListItems[int32_t(r)];
    }
    // The register's volume unit, when it is one of field 38's active options
    // and within the unit tables (`units` entries).
    bool QtyUnit(uint32_t& q, uint32_t units) const
    {
        q = Index(QVRF_VolumeUOM);
        return q < uint32_t(Size(QVRF_VolumeUOM, true)) && q < units;
    }
};

}  // namespace Widgets
