#pragma once

namespace velmora {

// Any thread. Restricts the calling thread to the first processor (affinity
// mask 1), as the workers do before they measure their duration. Returns false
// when the system refuses (for example when processor 0 is not available to
// this process); the thread then runs on as before.
bool RestrictToFirstProcessor();

} // namespace velmora
