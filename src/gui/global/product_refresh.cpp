// After the current product changed: the fields that belong to the product
// are read again at once, and their widgets told, rather than waiting for
// the poller to find them changed on the visible screen. The product number
// itself has been stored and announced by whoever changed it.
#include "gui/global/lr_global.h"

#include <cstdint>

#include "fields/field_numbers.h"

namespace Application {

namespace {

// In the order they are refreshed.
constexpr int32_t kProductFields[] = {
    QVRF_SecondaryUnitMultiplier,
    QVRF_PercentTax,
    QVRF_PricePerUnit,
    QVRF_PriceIncludingTaxes,
    QVRF_PulseOutputFrequency,
    QVRF_TaxPerUnit,
    QVRF_Aux1FlowRateToggle,
    QVRF_Aux2FlowRateToggle,
    QVRF_GrossPreset,
    QVRF_NetPreset,
    QVRF_MassPreset,
    QVRF_PricePreset,
    QVRF_Aux1Out,
    QVRF_Aux2Out,
    QVRF_PulseOutputEdge,
    QVRF_ProductCode,
    QVRF_ProductName,
    QVRF_ShiftDeliveries,
    QVRF_GrossQty,
    QVRF_NetQty,
    QVRF_GrossShift,
    QVRF_GrossTotalizer,
    QVRF_NetShift,
    QVRF_NetTotalizer,
    QVRF_BaseTemperature,
    QVRF_CompensationParam,
    QVRF_kFactor,
    QVRF_S1Close,
    QVRF_SecondaryUOM,
    QVRF_CompensationType,
    QVRF_LinearizationMode,
    QVRF_ProductType,
};
static_assert(sizeof kProductFields / sizeof kProductFields[0] == 32);

}  // namespace

// A field that cannot be read keeps its value and is still announced, so its
// widgets redraw all the same.
void LRGlobal::UpdateProduct()
{
    for (int32_t n : kProductFields)
        RefreshField(n);
}

}  // namespace Application
