#pragma once

#include "app/outputs/CsvDriver.hpp"
#include "app/outputs/LiveDriver.hpp"
#include "app/outputs/OutputDriver.hpp"
#include "app/outputs/PublishDriver.hpp"
#include "app/outputs/RecordDriver.hpp"
#include "app/outputs/ScrollDriver.hpp"
#include "app/outputs/ServeDriver.hpp"
#include "app/outputs/SnapshotDriver.hpp"

namespace vz::heatmap {

// Every way a frame goes out, in the order each frame reaches them; their options in this
// order in --help. A new output is a driver in this folder and a line here; with OpenFleet it
// goes with --fleet too, for every sensor of the fleet.
using ViewerOutputs = OutputList<  //
    ScrollDriver,                  // the scrolling frames on standard output
    LiveDriver,                    // --live
    SnapshotDriver,                // --snapshot, --snapshot-every
    CsvDriver,                     // --csv
    RecordDriver,                  // --record (the replies)
    ServeDriver,                   // --serve
    PublishDriver                  // --publish
    >;

}  // namespace vz::heatmap
