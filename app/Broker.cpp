/*
 * Turns the viewer's options into its broker parts. BrokerStatusFor decides where changes of the
 * connection are told. The two builders then put that status, as a plain pointer the caller still
 * owns, into the settings before constructing the publishing drawer or the reply source.
 */
#include "app/Broker.hpp"

#include <unistd.h>

#include "app/SettingsOf.hpp"
#include "app/Viewer.hpp"
#include "mqtt/PublishDrawer.hpp"
#include "mqtt/SubscribedReplies.hpp"

namespace vz::heatmap {

// In one write, so that it never mixes with another line.
void PrintLine(const std::string& what) {
    const std::string line = std::string(kViewerProgram) + ": " + what + "\n";
    const ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;  // nowhere left to tell it
}

std::unique_ptr<BrokerStatus> BrokerStatusFor(const ViewerOptions& options) {
    if (BrokerUrlOf(options).empty()) return nullptr;
    // A live run gets no PrintLine, whose lines on the same terminal would cut into the view.
    if (options.live) return std::make_unique<BrokerStatus>();
    return std::make_unique<BrokerStatus>(PrintLine);
}

std::unique_ptr<FrameDrawer> BuildPublisher(const ViewerOptions& options, BrokerStatus* status) {
    // Settled before PublishSettingsOf, so no settings are made without a URL.
    if (options.publish.empty()) return nullptr;
    PublishSettings settings = PublishSettingsOf(options);
    settings.broker.status = status;
    return std::make_unique<PublishDrawer>(settings);
}

std::unique_ptr<ReplySource> BuildSubscriber(const ViewerOptions& options, BrokerStatus* status,
                                             WaitCheck keepWaiting) {
    SubscribeSettings settings = SubscribeSettingsOf(options);
    settings.broker.status = status;
    return std::make_unique<SubscribedReplies>(settings, std::move(keepWaiting));
}

}  // namespace vz::heatmap
