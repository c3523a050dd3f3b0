#pragma once

// Qt's event queue orders all that a thread did before it posted an event
// before the handling of that event on the receiving thread. Qt is not built
// with ThreadSanitizer, so the lock that gives this order is invisible to it:
// it would take the receiver's first look at an event made on another thread
// (and at all that its poster wrote before) for a data race. A poster calls
// EventHandedOver(event) once the event is complete, just before postEvent;
// the receiving thread calls EventTakenOver(event) before it first reads an
// event. Both do nothing unless the build is a ThreadSanitizer one.

#if defined(__SANITIZE_THREAD__)
#define VELMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_THREAD_SANITIZER 1
#endif
#endif

#ifdef VELMORA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace velmora {

inline void EventHandedOver([[maybe_unused]] const void* event) {
#ifdef VELMORA_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(event));
#endif
}

inline void EventTakenOver([[maybe_unused]] const void* event) {
#ifdef VELMORA_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(event));
#endif
}

} // namespace velmora
