#pragma once

namespace vz::heatmap {

// Runs work, then output.Finish() however work ended: what was shown last is still owed its
// end (a picture, a file's last line). When work fails, its failure is the one told, not one
// of Finish.
template <typename Output, typename Work>
void FinishedAfter(Output& output, Work&& work) {
    try {
        work();
    } catch (...) {
        try {
            output.Finish();
        } catch (...) {
        }
        throw;
    }
    output.Finish();
}

}  // namespace vz::heatmap
