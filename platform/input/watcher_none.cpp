// The input watcher of the web build: a page has no standard input, terminal or stop signals,
// and no thread to watch them with; its input comes from the page's events.
#include "platform/input/watcher.h"

namespace platform::input::watcher {

void Watch(SourceId, Source) {}
void WatchSignals(const sigset_t&, void (*)(int)) {}

}  // namespace platform::input::watcher
