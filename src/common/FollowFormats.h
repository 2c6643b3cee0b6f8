#pragma once
// A grid shows money and quantities in the firm's formats: the page that
// owns it passes them on from the data module, also when they change.
namespace data { class TFrm_DataModule; }

namespace common {

class ListGrid;

// Sets the data module's formats on the grid now and whenever the data
// module says they changed, for as long as both live.
void followFormats(ListGrid *grid, const data::TFrm_DataModule *dm);

} // namespace common
