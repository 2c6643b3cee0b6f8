#include "common/FollowFormats.h"

#include "common/ListGrid.h"
#include "data/DataModule.h"

namespace common {

void followFormats(ListGrid *grid, const data::TFrm_DataModule *dm)
{
    if (!grid || !dm)
        return;
    grid->setNumberFormats(dm->para_ondalik_format, dm->miktar_ondalik_format);
    // The grid is the context: the connection ends with either side.
    QObject::connect(dm, &data::TFrm_DataModule::formatsChanged, grid, [grid, dm] {
        grid->setNumberFormats(dm->para_ondalik_format, dm->miktar_ondalik_format);
    });
}

void ListGrid::setDataModule(const data::TFrm_DataModule *dm)
{
    followFormats(this, dm);
}

} // namespace common
